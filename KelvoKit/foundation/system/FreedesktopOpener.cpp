// SPDX-License-Identifier: GPL-3.0-or-later
#include "FreedesktopOpener.h"

#include <functional>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QProcess>

#include "foundation/system/DesktopEntry.h"

namespace
{

QStringList uriList(const QList<QUrl>& urls)
{
    QStringList uris;
    for (const QUrl& url : urls)
        uris.append(url.toString(QUrl::FullyEncoded));
    return uris;
}

// The folder that holds the item (a folder's URL may end in a slash), with
// its trailing slash.
QUrl parentFolder(const QUrl& url) { return url.adjusted(QUrl::StripTrailingSlash).adjusted(QUrl::RemoveFilename); }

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
    // The items by folder, folders in the order of their first item.
    QList<QUrl> folders;
    QList<QList<QUrl>> itemsOf;
    for (const QUrl& item : items) {
        const QUrl folder = parentFolder(item);
        const qsizetype at = folders.indexOf(folder);
        if (at < 0) {
            folders.append(folder);
            itemsOf.append({ item });
        } else {
            itemsOf[at].append(item);
        }
    }
    // File managers differ on a ShowItems call with several items: some open
    // one window showing them all, others a window for each item. So every
    // folder is one call of its own: a lone item is shown selected in its
    // folder, several items of one folder are shown by opening that folder.
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QUrl folder = folders[i];
        const auto openFolder = [folder] { QDesktopServices::openUrl(folder); };
        if (itemsOf[i].size() == 1) {
            callFileManager(bus(), QStringLiteral("ShowItems"), itemsOf[i], openFolder);
        } else {
            callFileManager(bus(), QStringLiteral("ShowFolders"), { folder }, openFolder);
        }
    }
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
