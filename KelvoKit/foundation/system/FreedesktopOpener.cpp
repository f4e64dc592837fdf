// SPDX-License-Identifier: GPL-3.0-or-later
#include "FreedesktopOpener.h"

#include <functional>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QProcess>

#include "foundation/files/DesktopEntry.h"

namespace
{

QStringList uriList(const QList<QUrl>& urls)
{
    QStringList uris;
    for (const QUrl& url : urls)
        uris.append(url.toString(QUrl::FullyEncoded));
    return uris;
}

QUrl parentFolder(const QUrl& url) { return url.adjusted(QUrl::StripTrailingSlash | QUrl::RemoveFilename); }

// Calls a method of the file manager with a list of URIs and a start-up id;
// fallback runs on the main thread when the call cannot be made or fails.
void callFileManager(
    const QDBusConnection& bus, const QString& method, const QList<QUrl>& urls, const std::function<void()>& fallback)
{
    if (!bus.isConnected() || !QCoreApplication::instance()) {
        fallback();
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"),
        method);
    message << uriList(urls) << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [fallback](QDBusPendingCallWatcher* w) {
        if (w->isError())
            fallback();
        w->deleteLater();
    });
}

} // namespace

FreedesktopOpener::FreedesktopOpener(const QDBusConnection& bus)
    : m_bus(bus)
{
}

QDBusConnection FreedesktopOpener::bus() const { return m_bus ? *m_bus : QDBusConnection::sessionBus(); }

bool FreedesktopOpener::openUrl(const QUrl& url)
{
    if (!url.isValid() || !QCoreApplication::instance())
        return false;
    return QDesktopServices::openUrl(url);
}

bool FreedesktopOpener::showItems(const QList<QUrl>& items)
{
    if (items.isEmpty())
        return false;
    callFileManager(bus(), QStringLiteral("ShowItems"), items, [items] {
        QList<QUrl> opened;
        for (const QUrl& item : items) {
            const QUrl folder = parentFolder(item);
            if (!opened.contains(folder)) {
                opened.append(folder);
                QDesktopServices::openUrl(folder);
            }
        }
    });
    return true;
}

bool FreedesktopOpener::showFolder(const QUrl& folder)
{
    if (!folder.isValid())
        return false;
    callFileManager(bus(), QStringLiteral("ShowFolders"), { folder }, [folder] { QDesktopServices::openUrl(folder); });
    return true;
}

bool FreedesktopOpener::launchApplication(const QString& desktopFile, const QStringList& arguments)
{
    const auto entry = DesktopEntry::load(desktopFile);
    const auto command = entry ? entry->command(arguments) : std::nullopt;
    if (!command)
        return false;
    return QProcess::startDetached(command->first(), command->mid(1));
}

bool FreedesktopOpener::launchNewInstance(const QStringList& arguments)
{
    const QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(
        QString::fromLatin1(replacedProcessVariable), QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    return process.startDetached();
}
