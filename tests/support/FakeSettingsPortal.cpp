// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeSettingsPortal.h"

#include <mutex>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

namespace
{

// Answers settings calls on a D-Bus connection that the constructor opens to the given address.
// The constructor moves an Object into m_thread and then registers it, so handleMessage runs there
// while tests call the setters and calls() from their own thread. The Object's mutex guards
// everything the two sides share. The destructor must leave the bus before it stops the thread.
const QString serviceName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

} // namespace

class FakeSettingsPortal::Object final : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        std::lock_guard lock(mutex);
        // Recorded before the checks, so calls() also lists refused methods and questions about
        // other settings.
        calls << message.member();
        const bool known = message.interface() == settingsInterface
            && (message.member() == QLatin1String("Read")
                || (offersReadOne && message.member() == QLatin1String("ReadOne")));
        if (!known) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("No such method")));
            return true;
        }
        const QVariantList args = message.arguments();
        // An unset colour scheme gets the same answer as a wrong argument count, namespace or key.
        if (!colorScheme || args.size() != 2 || args.at(0).toString() != QLatin1String("org.freedesktop.appearance")
            || args.at(1).toString() != QLatin1String("color-scheme")) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                QStringLiteral("Requested setting not found")));
            return true;
        }
        QVariant value = QVariant::fromValue(QDBusVariant(*colorScheme));
        // ReadOne replies with one variant around the value, Read with two: a stored 1 goes out as
        // variant(1) or variant(variant(1)).
        if (message.member() == QLatin1String("Read"))
            value = QVariant::fromValue(QDBusVariant(value));
        connection.send(message.createReply(value));
        return true;
    }

    mutable std::mutex mutex;
    std::optional<QVariant> colorScheme;
    bool offersReadOne = true;
    QStringList calls;
};

FakeSettingsPortal::FakeSettingsPortal(const QString& busAddress)
    : m_connectionName(QStringLiteral("fake-settings-portal"))
    , m_object(std::make_unique<Object>())
{
    m_thread.start();
    // Moved before registration, so that no call is ever handled on the constructing thread.
    m_object->moveToThread(&m_thread);
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, m_connectionName);
    // The chain stops at the first failure. The name is claimed last, so a client that sees it
    // finds the object already in place.
    m_registered = bus.isConnected() && bus.registerVirtualObject(objectPath, m_object.get())
        && bus.registerService(serviceName);
}

FakeSettingsPortal::~FakeSettingsPortal()
{
    unregister();
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_thread.quit();
    // The thread must have ended before the members are destroyed: a QThread may not be destroyed
    // while it runs, and the Object must no longer be in use.
    m_thread.wait();
}

void FakeSettingsPortal::setColorScheme(std::optional<QVariant> value)
{
    std::lock_guard lock(m_object->mutex);
    m_object->colorScheme = std::move(value);
}

void FakeSettingsPortal::setOffersReadOne(bool offers)
{
    std::lock_guard lock(m_object->mutex);
    m_object->offersReadOne = offers;
}

QStringList FakeSettingsPortal::calls() const
{
    std::lock_guard lock(m_object->mutex);
    return m_object->calls;
}

void FakeSettingsPortal::unregister()
{
    // Looks up the connection opened by the constructor through its name. This runs again in the
    // destructor after a test has called it.
    QDBusConnection bus(m_connectionName);
    bus.unregisterService(serviceName);
    bus.unregisterObject(objectPath);
}
