// SPDX-License-Identifier: GPL-3.0-or-later
#include "FreedesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariantMap>

#include "foundation/system/MainQueue.h"

namespace
{

// Sends desktop notifications over D-Bus, on the bus given at construction or else on the session
// bus looked up at each call. requestAuthorization() reports whether a notification service is
// registered; add() does not depend on that answer and sends without waiting for a reply.
const QString serviceName = QStringLiteral("org.freedesktop.Notifications");

} // namespace

FreedesktopNotifier::FreedesktopNotifier(const QDBusConnection& bus)
    : m_bus(bus)
{
}

QDBusConnection FreedesktopNotifier::bus() const { return m_bus ? *m_bus : QDBusConnection::sessionBus(); }

void FreedesktopNotifier::requestAuthorization(std::function<void(bool granted, const QString& error)> completion)
{
    if (!completion)
        return;
    const QDBusConnection bus = this->bus();
    bool granted = false;
    QString error;
    // Without a connection, granted stays false and the error empty, which is the quiet refusal.
    if (bus.isConnected()) {
        const QDBusConnectionInterface* busInterface = bus.interface();
        granted = busInterface && busInterface->isServiceRegistered(serviceName).value();
        if (!granted)
            error = QStringLiteral("No notification service is running on the session bus.");
    }
    // Both outcomes go through the queue, so the completion does not run inside this call.
    MainQueue::async([completion = std::move(completion), granted, error] { completion(granted, error); });
}

void FreedesktopNotifier::add(const NotificationRequest& request)
{
    QDBusConnection bus = this->bus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName,
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("Notify"));
    // Order and types must match the Notify signature: 0U replaces no earlier notification and
    // must be unsigned, and -1 leaves the expiry time to the service.
    message << QCoreApplication::applicationName() << 0U << QString() << request.title
            << request.body.value_or(QString()) << QStringList() << QVariantMap() << -1;
    bus.asyncCall(message);
}
