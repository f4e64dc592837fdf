// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/system/Notifier.h"

// Notifications through org.freedesktop.Notifications on the session bus.
// Granted while a notification service runs; without a session bus it is
// refused quietly (no reason) and notifications go nowhere.
class FreedesktopNotifier final : public Notifier
{
public:
    void requestAuthorization(std::function<void(bool granted, const QString& error)> completion) override;
    void add(const NotificationRequest& request) override;
};
