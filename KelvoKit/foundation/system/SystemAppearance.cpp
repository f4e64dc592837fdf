// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace
{

// Decides between dark and light by a blocking D-Bus question, with the lightness of a palette's
// window colour as the fallback. portalPrefersDark() asks through readSetting() and hands the
// reply to colorScheme(), which reduces it to a number or to nothing. isDarkMode() turns to the
// palette only when no answer came. The kept palette is state shared by the whole process and has
// no lock, so the functions that touch it belong on one thread.
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString unknownMethodError = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
constexpr uint preferDark = 1;

// The flag tells a stored copy from the default-constructed palette, which is a valid value too.
struct KeptPalette {
    bool kept = false;
    QPalette palette;
};

// A function-local static is built at its first use, so no QPalette is made during static
// initialisation, before an application object exists.
KeptPalette& keptPalette()
{
    static KeptPalette value;
    return value;
}

QDBusMessage readSetting(const QDBusConnection& bus, const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceNamespace << colorSchemeKey;
    return bus.call(call, QDBus::Block, SystemAppearance::portalTimeoutMs);
}

// The number inside the reply's variant. ReadOne answers a variant holding
// the value; the older Read wraps that variant in one more.
std::optional<uint> colorScheme(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().constFirst();
    // Unwraps to any depth, so one loop serves both methods: one round for ReadOne's reply, two
    // for Read's.
    while (value.typeId() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    // The type is checked first because toUInt() would also convert other values, such as the text
    // "1".
    switch (value.typeId()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        return value.toUInt();
    default:
        return std::nullopt;
    }
}

} // namespace

namespace SystemAppearance
{

std::optional<bool> portalPrefersDark(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage reply = readSetting(bus, QStringLiteral("ReadOne"));
    // Only a missing method leads to the second question. After another error, a timeout among
    // them, a retry could block the caller for a second time limit.
    if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == unknownMethodError)
        reply = readSetting(bus, QStringLiteral("Read"));
    const std::optional<uint> scheme = colorScheme(reply);
    if (!scheme)
        return std::nullopt;
    return *scheme == preferDark;
}

// lightness() runs from 0 to 255, so a grey of 127 counts as dark and one of 128 as light.
bool isDark(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Window).lightness() < 128; }

QPalette platformPalette()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    const KeptPalette& kept = keptPalette();
    return kept.kept ? kept.palette : QGuiApplication::palette();
}

void keepPlatformPalette()
{
    KeptPalette& kept = keptPalette();
    if (kept.kept || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    kept.palette = QGuiApplication::palette();
    kept.kept = true;
}

bool isDarkMode()
{
    if (const std::optional<bool> answer = portalPrefersDark(QDBusConnection::sessionBus()))
        return *answer;
    // Without a GUI application platformPalette() returns a default palette, whose lightness would
    // say nothing about the desktop.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return isDark(platformPalette());
}

} // namespace SystemAppearance
