// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPalette>

#include "foundation/identity/KelvoApp.h"
#include "foundation/system/SystemAppearance.h"
#include "support/FakeSettingsPortal.h"
#include "support/PrivateSessionBus.h"
#include "support/SandboxTest.h"

namespace
{

QPalette paletteWithWindow(QColor window)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, window);
    return palette;
}

} // namespace

class SystemAppearanceTest : public SandboxTest
{
};

// The portal on the session bus decides; every test runs in a process of
// its own, so the session bus is first opened here, on the private bus.
TEST_F(SystemAppearanceTest, ThePortalAnswerDecides)
{
    PrivateSessionBus bus(m_sandbox.makeDir(QStringLiteral("bus")));
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    FakeSettingsPortal portal(bus.address());
    ASSERT_TRUE(portal.isRegistered());
    // The platform palette says light throughout: only the portal can say dark.
    ASSERT_FALSE(SystemAppearance::isDark(SystemAppearance::platformPalette()));

    const struct {
        const char* name;
        std::optional<QVariant> scheme;
        bool offersReadOne;
        bool expected;
        QStringList calls;
    } cases[] = {
        { "prefer dark", QVariant(1U), true, true, { QStringLiteral("ReadOne") } },
        { "no preference", QVariant(0U), true, false, { QStringLiteral("ReadOne") } },
        { "prefer light", QVariant(2U), true, false, { QStringLiteral("ReadOne") } },
        { "an older portal", QVariant(1U), false, true, { QStringLiteral("ReadOne"), QStringLiteral("Read") } },
        { "an older portal, light", QVariant(2U), false, false, { QStringLiteral("ReadOne"), QStringLiteral("Read") } },
        { "a signed number", QVariant(1), true, true, { QStringLiteral("ReadOne") } },
    };
    QStringList expectedCalls;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        portal.setColorScheme(c.scheme);
        portal.setOffersReadOne(c.offersReadOne);
        EXPECT_EQ(SystemAppearance::portalPrefersDark(QDBusConnection::sessionBus()), std::optional<bool>(c.expected));
        EXPECT_EQ(KelvoApp::isSystemDarkMode(), c.expected);
        expectedCalls << c.calls << c.calls;
        EXPECT_EQ(portal.calls(), expectedCalls);
    }

    // No answer: a missing key, a value that is no number, no portal. Each
    // falls back to the platform palette.
    portal.setOffersReadOne(true);
    portal.setColorScheme(std::nullopt);
    EXPECT_EQ(SystemAppearance::portalPrefersDark(QDBusConnection::sessionBus()), std::nullopt);
    EXPECT_FALSE(KelvoApp::isSystemDarkMode());
    portal.setColorScheme(QVariant(QStringLiteral("dark")));
    EXPECT_EQ(SystemAppearance::portalPrefersDark(QDBusConnection::sessionBus()), std::nullopt);
    portal.unregister();
    EXPECT_EQ(SystemAppearance::portalPrefersDark(QDBusConnection::sessionBus()), std::nullopt);
    QGuiApplication::setPalette(paletteWithWindow(QColor(30, 30, 30)));
    EXPECT_TRUE(KelvoApp::isSystemDarkMode());
}

// Without a session bus the platform palette's window lightness answers; the
// palette kept before the program put its own in place, not the program's.
TEST_F(SystemAppearanceTest, WithoutABusThePlatformPaletteAnswers)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumvane-test-bus");
    EXPECT_EQ(SystemAppearance::portalPrefersDark(QDBusConnection::sessionBus()), std::nullopt);

    QGuiApplication::setPalette(paletteWithWindow(QColor(0xEC, 0xEC, 0xEC)));
    EXPECT_FALSE(KelvoApp::isSystemDarkMode());
    QGuiApplication::setPalette(paletteWithWindow(QColor(0x32, 0x32, 0x32)));
    EXPECT_TRUE(KelvoApp::isSystemDarkMode());

    SystemAppearance::keepPlatformPalette();
    // The program's own light theme does not change the desktop's answer.
    QGuiApplication::setPalette(paletteWithWindow(QColor(0xFF, 0xFF, 0xFF)));
    EXPECT_TRUE(KelvoApp::isSystemDarkMode());
    SystemAppearance::keepPlatformPalette();
    EXPECT_TRUE(KelvoApp::isSystemDarkMode());

    const std::pair<QColor, bool> lightness[] = {
        { QColor(127, 127, 127), true },
        { QColor(128, 128, 128), false },
        { QColor(0, 0, 128), true },
    };
    for (const auto& [window, dark] : lightness) {
        SCOPED_TRACE(window.name().toStdString());
        EXPECT_EQ(SystemAppearance::isDark(paletteWithWindow(window)), dark);
    }
}
