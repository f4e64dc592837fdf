// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingPrintSink.h"

// Printing and reading share one mutex, so lines may arrive from several threads.
void RecordingPrintSink::printLine(const QString& line)
{
    std::lock_guard lock(m_mutex);
    m_lines << line;
}

QStringList RecordingPrintSink::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}
