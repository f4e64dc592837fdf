// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the model catalogue's log lines and error reports go: the program's
// log (LogMan) and the error-reporting client.
namespace ModelLog
{

void info(const QString& text);
void debug(const QString& text);
void error(const QString& text);
// Sends an error carrying text to the error-reporting service.
void report(const QString& text);

} // namespace ModelLog
