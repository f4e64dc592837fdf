// SPDX-License-Identifier: GPL-3.0-or-later
#include "MTrack.h"

#include "settings/Keys.h"
#include "reporting/ReportingKeys.h"
#include "foundation/system/SettingsStore.h"

// Fills the two clients' configurations from the settings store and sends events through the main
// analytics client. Both sending methods fetch that client on each call and do nothing while it is
// null, so events tracked before initialisation are lost, not queued.
AnalyticsClient::Configuration MTrack::analyticsConfiguration()
{
    const SettingsStore& settings = SettingsStore::standard();
    AnalyticsClient::Configuration configuration;
    configuration.token = settings.get(ReportingKeys::analyticsToken);
    configuration.endpoint = settings.get(ReportingKeys::analyticsEndpoint);
    configuration.flushInterval = std::chrono::seconds(60);
    return configuration;
}

ErrorReportingClient::Options MTrack::errorReportingOptions()
{
    ErrorReportingClient::Options options;
    options.dsn = SettingsStore::standard().get(ReportingKeys::errorReportingDsn);
    options.tracesSampleRate = 0.1;
    options.enableFileIOTracing = false;
    options.enableAppHangTracking = false;
    options.enableNetworkTracking = false;
    options.enableNetworkBreadcrumbs = false;
    return options;
}

void MTrack::track(MTrackEvent event, const std::optional<QJsonObject>& properties)
{
    AnalyticsClient* client = AnalyticsClient::mainInstance();
    if (!client)
        return;
    // The device entry goes in first because insert replaces an existing key: with properties
    // {"device uid": "x"} the event carries "x", while other keys are simply added beside it.
    QJsonObject all { { QStringLiteral("device uid"), Keys::deviceUuidValue() } };
    if (properties) {
        for (auto it = properties->begin(); it != properties->end(); ++it)
            all.insert(it.key(), it.value());
    }
    client->track(event.name(), all);
}

void MTrack::registerSuperProperties()
{
    if (AnalyticsClient* client = AnalyticsClient::mainInstance())
        client->registerSuperProperties({ { QStringLiteral("MDevice UUID"), Keys::deviceUuidValue() } });
}
