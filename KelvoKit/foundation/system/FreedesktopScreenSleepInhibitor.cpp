// SPDX-License-Identifier: GPL-3.0-or-later
#include "FreedesktopScreenSleepInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

namespace
{

// How long start-up of the screen-saver service may hold the caller.
constexpr int callTimeoutMs = 2000;

// Sends the two screen-saver requests over D-Bus. inhibit waits for the reply, because the cookie
// in it is what release must pass back later; release sends its message and does not wait. Both
// pick their connection through bus() on every call and give up when it is not connected.
QDBusMessage screenSaverCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"),
        method);
}

} // namespace

FreedesktopScreenSleepInhibitor::FreedesktopScreenSleepInhibitor(const QDBusConnection& bus)
    : m_bus(bus)
{
}

QDBusConnection FreedesktopScreenSleepInhibitor::bus() const { return m_bus ? *m_bus : QDBusConnection::sessionBus(); }

std::optional<quint32> FreedesktopScreenSleepInhibitor::inhibit(const QString& reason)
{
    QDBusConnection bus = this->bus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage message = screenSaverCall(QStringLiteral("Inhibit"));
    message << QCoreApplication::applicationName() << reason;
    // Blocks the caller for at most callTimeoutMs. A timeout comes back as an error message, which
    // the type check below turns into none.
    const QDBusMessage reply = bus.call(message, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    // ok tells an argument that does not convert to a number from a real cookie of 0.
    const quint32 cookie = reply.arguments().constFirst().toUInt(&ok);
    return ok ? std::optional<quint32>(cookie) : std::nullopt;
}

void FreedesktopScreenSleepInhibitor::release(quint32 cookie)
{
    QDBusConnection bus = this->bus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = screenSaverCall(QStringLiteral("UnInhibit"));
    message << cookie;
    bus.asyncCall(message);
}
