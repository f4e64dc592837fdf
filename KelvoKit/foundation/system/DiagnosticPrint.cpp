// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiagnosticPrint.h"

#include <cstdio>
#include <mutex>

namespace
{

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

std::mutex g_sinkMutex;

std::shared_ptr<PrintSink>& currentSink()
{
    static std::shared_ptr<PrintSink> sink = std::make_shared<StdoutPrintSink>();
    return sink;
}

} // namespace

namespace DiagnosticPrint
{

void line(const QString& text)
{
    std::shared_ptr<PrintSink> sink;
    {
        std::lock_guard lock(g_sinkMutex);
        sink = currentSink();
    }
    sink->printLine(text);
}

std::shared_ptr<PrintSink> setSink(std::shared_ptr<PrintSink> sink)
{
    std::lock_guard lock(g_sinkMutex);
    if (!sink)
        sink = std::make_shared<StdoutPrintSink>();
    std::swap(currentSink(), sink);
    return sink;
}

} // namespace DiagnosticPrint
