// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QString>

// Where the library's diagnostic lines go. Low-level helpers report a failure
// by returning a neutral value and printing one line through DiagnosticPrint;
// the production sink writes the line to standard output, tests install a
// recording sink and read the lines back.
class PrintSink
{
public:
    virtual ~PrintSink() = default;
    // Called on any thread; implementations are thread-safe.
    virtual void printLine(const QString& line) = 0;
};

namespace DiagnosticPrint
{

// Prints one line through the installed sink.
void line(const QString& text);

// Installs a sink for the process (none restores standard output) and
// returns the one it replaced.
std::shared_ptr<PrintSink> setSink(std::shared_ptr<PrintSink> sink);

} // namespace DiagnosticPrint
