// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelLog.h"

#include "foundation/DiagnosticPrint.h"

namespace ModelLog
{

// Each function puts its level in front of the text and passes the result to
// DiagnosticPrint::line; report() differs from error() only in that prefix.
void info(const QString& text) { DiagnosticPrint::line(QStringLiteral("[Info] ") + text); }

void debug(const QString& text) { DiagnosticPrint::line(QStringLiteral("[Debug] ") + text); }

void error(const QString& text) { DiagnosticPrint::line(QStringLiteral("[Error] ") + text); }

void report(const QString& text) { DiagnosticPrint::line(QStringLiteral("[Report] ") + text); }

} // namespace ModelLog
