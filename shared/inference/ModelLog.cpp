// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelLog.h"

#include "reporting/ErrorReportingClient.h"
#include "reporting/LogMan.h"

namespace ModelLog
{

// Each function forwards its text unchanged: info(), debug() and error() to the shared LogMan,
// report() to ErrorReportingClient::capture, without a log line here.
void info(const QString& text) { LogMan::shared().info(text); }

void debug(const QString& text) { LogMan::shared().debug(text); }

void error(const QString& text) { LogMan::shared().error(text); }

void report(const QString& text) { ErrorReportingClient::capture(text); }

} // namespace ModelLog
