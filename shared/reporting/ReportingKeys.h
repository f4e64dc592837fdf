// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/system/SettingsKey.h"

// Settings of the usage-event and error-report clients. None has a built-in
// value: while a client's settings are empty it is off, sends nothing and
// keeps nothing.
namespace ReportingKeys
{

inline const SettingsKey<QString> analyticsEndpoint { QStringLiteral("analytics_endpoint"),
    QString(),
    "http or https address that receives usage events as a JSON array; empty turns usage events off" };
inline const SettingsKey<QString> analyticsToken { QStringLiteral("analytics_token"),
    QString(),
    "project token sent with every usage event; empty turns usage events off" };
inline const SettingsKey<QString> errorReportingDsn { QStringLiteral("error_reporting_dsn"),
    QString(),
    "DSN of the error-reporting service (scheme://key@host[:port]/project); empty turns error reports off" };

} // namespace ReportingKeys
