// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>

#include "foundation/system/ScreenSleepInhibitor.h"

// Inhibits the screen saver through org.freedesktop.ScreenSaver on the session
// bus. Without a session bus or screen-saver service every request is refused.
class FreedesktopScreenSleepInhibitor final : public ScreenSleepInhibitor
{
public:
    // Talks to the session bus of the moment of each call.
    FreedesktopScreenSleepInhibitor() = default;
    // Talks to the given bus instead (a private bus of a test).
    explicit FreedesktopScreenSleepInhibitor(const QDBusConnection& bus);

    std::optional<quint32> inhibit(const QString& reason) override;
    void release(quint32 cookie) override;

private:
    QDBusConnection bus() const;

    std::optional<QDBusConnection> m_bus;
};
