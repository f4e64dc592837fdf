// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include "foundation/system/FreedesktopNotifier.h"
#include "foundation/system/FreedesktopScreenSleepInhibitor.h"
#include "support/SandboxTest.h"

// The production services on a machine without a session bus: every request
// is refused quietly and nothing blocks.
TEST(FreedesktopServicesTest, WithoutASessionBusEverythingIsQuietlyRefused)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumvane-test-bus");

    FreedesktopNotifier notifier;
    std::optional<std::pair<bool, QString>> answer;
    notifier.requestAuthorization([&answer](bool granted, const QString& error) { answer.emplace(granted, error); });
    notifier.add({ QStringLiteral("id"), QStringLiteral("title"), std::nullopt });
    ASSERT_TRUE(waitUntil([&answer] { return answer.has_value(); }));
    EXPECT_FALSE(answer->first);
    EXPECT_TRUE(answer->second.isEmpty());

    FreedesktopScreenSleepInhibitor inhibitor;
    EXPECT_EQ(inhibitor.inhibit(QStringLiteral("test")), std::nullopt);
    inhibitor.release(1);
}
