// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QJsonObject>

#include "reporting/AnalyticsClient.h"
#include "reporting/ErrorReportingClient.h"
#include "reporting/MTrackEvent.h"

// The program's side of usage events and error reports.
//
// Start-up, on the main thread, right after the database start-up:
//   AnalyticsClient::initialize(MTrack::analyticsConfiguration());
//   MTrack::registerSuperProperties();
//   MTrack::track(MTrackEvent::quickActionStart);
//   ErrorReportingClient::start(MTrack::errorReportingOptions());
//
// The device identifier sent is the setting "deviceUuid", by default the
// application-specific hash of the machine id, never the raw id.
class MTrack final
{
public:
    MTrack() = delete;

    // The analytics client's configuration: token and endpoint from the
    // settings (none built in), a flush interval of 60 seconds.
    static AnalyticsClient::Configuration analyticsConfiguration();
    // The error-reporting client's options: the DSN from the settings (none
    // built in), traces sample rate 0.1, file I/O tracing, app-hang tracking,
    // network tracking and network breadcrumbs off.
    static ErrorReportingClient::Options errorReportingOptions();

    // Sends event with "device uid" and the given properties (a given
    // "device uid" wins) through the main analytics client; nothing happens
    // before it is initialised. Main thread.
    static void track(MTrackEvent event, const std::optional<QJsonObject>& properties = std::nullopt);
    // Registers the super property "MDevice UUID" with the main analytics
    // client. Main thread.
    static void registerSuperProperties();
};
