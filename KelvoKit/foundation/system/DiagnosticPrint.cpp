// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiagnosticPrint.h"

#include <cstdio>
#include <mutex>

#include "foundation/system/SeamSlot.h"

namespace
{

// Passes diagnostic lines to the installed sink, by default this one, which writes UTF-8 to
// standard output. Its mutex covers text, newline and flush together, so lines from two threads do
// not mix.
class StdoutPrintSink final : public PrintSink
{
public:
    void printLine(const QString& line) override
    {
        const QByteArray bytes = line.toUtf8();
        std::lock_guard lock(m_mutex);
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

private:
    std::mutex m_mutex;
};

} // namespace

namespace DiagnosticPrint
{

using Slot = SeamSlot<PrintSink, StdoutPrintSink>;

void line(const QString& text)
{
    // Holding the shared pointer keeps the sink alive during the call, even if setSink() replaces
    // it meanwhile.
    const std::shared_ptr<PrintSink> sink = Slot::get();
    sink->printLine(text);
}

Slot::Pointer setSink(Slot::Pointer sink) { return Slot::set(std::move(sink)); }

} // namespace DiagnosticPrint
