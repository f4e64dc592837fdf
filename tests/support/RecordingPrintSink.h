// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>

#include <QStringList>

#include "foundation/system/DiagnosticPrint.h"

// Keeps the diagnostic lines printed during a test.
class RecordingPrintSink final : public PrintSink
{
public:
    void printLine(const QString& line) override;
    QStringList lines() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};
