// SPDX-License-Identifier: GPL-3.0-or-later
// MacOSKit: notifications and keeping the display awake.
#include "MacOSKit.h"

#include <QUuid>

#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/Notifier.h"
#include "foundation/system/ScreenSleepInhibitor.h"

namespace
{

// The display-sleep request of the process: its handle, and the result of
// the last request (0 for success) while one is held, also a failed one.
// Used from the main thread only.
struct ScreenSleepRecord {
    quint32 assertionID = 0;
    std::optional<std::int32_t> lastResult;
};

constexpr std::int32_t requestRefused = -1;

ScreenSleepRecord& screenSleepRecord()
{
    static ScreenSleepRecord record;
    return record;
}

} // namespace

void MacOSKit::sendNotification(const QString& title, const QString& body)
{
    const auto notifier = Notifications::notifier();
    notifier->requestAuthorization([](bool granted, const QString& error) {
        if (granted) {
            DiagnosticPrint::line(QStringLiteral("🚀 send notification success"));
        } else if (!error.isEmpty()) {
            DiagnosticPrint::line(error);
        }
    });
    NotificationRequest request;
    request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    request.title = title;
    if (!body.isEmpty())
        request.body = body;
    notifier->add(request);
}

std::optional<bool> MacOSKit::disableScreenSleep(const QString& reason)
{
    ScreenSleepRecord& record = screenSleepRecord();
    if (record.lastResult)
        return std::nullopt;
    const std::optional<quint32> cookie = ScreenSleep::inhibitor()->inhibit(reason);
    record.assertionID = cookie.value_or(0);
    record.lastResult = cookie ? 0 : requestRefused;
    return cookie.has_value();
}

bool MacOSKit::enableScreenSleep()
{
    ScreenSleepRecord& record = screenSleepRecord();
    if (!record.lastResult)
        return false;
    if (*record.lastResult == 0)
        ScreenSleep::inhibitor()->release(record.assertionID);
    record.lastResult.reset();
    return true;
}
