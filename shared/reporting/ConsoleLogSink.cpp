// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleLogSink.h"

#include "foundation/system/DiagnosticPrint.h"

// Passes the bare text of each log message, read as UTF-8, to DiagnosticPrint.
ConsoleLogSink::ConsoleLogSink(QString label)
    : m_label(std::move(label))
{
}

void ConsoleLogSink::sink_it_(const spdlog::details::log_msg& msg)
{
    // The payload is a view that need not end in a null character, so its length is given.
    DiagnosticPrint::line(QString::fromUtf8(msg.payload.data(), static_cast<qsizetype>(msg.payload.size())));
}
