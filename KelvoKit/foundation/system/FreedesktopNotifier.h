// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QDBusConnection>

#include "foundation/system/Notifier.h"

// Notifications through org.freedesktop.Notifications on the session bus.
// Granted while a notification service runs; without a session bus it is
// refused quietly (no reason) and notifications go nowhere.
class FreedesktopNotifier final : public Notifier
{
public:
    // Talks to the session bus of the moment of each call.
    FreedesktopNotifier() = default;
    // Talks to the given bus instead (a private bus of a test).
    explicit FreedesktopNotifier(const QDBusConnection& bus);

    void requestAuthorization(std::function<void(bool granted, const QString& error)> completion) override;
    void add(const NotificationRequest& request) override;

private:
    QDBusConnection bus() const;

    std::optional<QDBusConnection> m_bus;
};
