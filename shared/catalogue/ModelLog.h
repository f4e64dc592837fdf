// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the model catalogue's log lines and error reports go. Each line goes
// out through DiagnosticPrint as "[Info] text", "[Debug] text",
// "[Error] text" or "[Report] text" until the program's logger and error
// reporter take these calls over; callers depend only on level and text.
namespace ModelLog
{

void info(const QString& text);
void debug(const QString& text);
void error(const QString& text);
// Sends an error carrying text to the error-reporting service.
void report(const QString& text);

} // namespace ModelLog
