// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

struct NotificationRequest {
    // Unique per request.
    QString identifier;
    QString title;
    // None leaves the notification without a body.
    std::optional<QString> body;
};

// The seam to the desktop's notifications. The production notifier talks to
// org.freedesktop.Notifications; tests install a recording one. Main thread.
class Notifier
{
public:
    virtual ~Notifier() = default;

    // Asks whether notifications may be shown. completion runs later on the
    // main thread with the answer and, for a refusal with a known reason,
    // that reason (empty otherwise).
    virtual void requestAuthorization(std::function<void(bool granted, const QString& error)> completion) = 0;
    // Shows the notification at once.
    virtual void add(const NotificationRequest& request) = 0;
};

namespace Notifications
{

// The installed notifier; the desktop's until one is installed.
std::shared_ptr<Notifier> notifier();
// Installs a notifier (none restores the default) and returns the previous one.
std::shared_ptr<Notifier> setNotifier(std::shared_ptr<Notifier> notifier);

} // namespace Notifications
