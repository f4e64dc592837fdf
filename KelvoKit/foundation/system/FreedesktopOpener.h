// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QDBusConnection>

#include "foundation/system/DesktopOpener.h"

// Opens through the desktop: default applications through QDesktopServices,
// the file manager through org.freedesktop.FileManager1 on the session bus,
// one call for each folder (falling back to opening the folder when no file
// manager answers), programs as detached processes. Without a session bus or
// window system the requests fail quietly.
class FreedesktopOpener final : public DesktopOpener
{
public:
    // Talks to the session bus of the moment of each call.
    FreedesktopOpener() = default;
    // Talks to the given bus instead (a private bus of a test).
    explicit FreedesktopOpener(const QDBusConnection& bus);

    bool openUrl(const QUrl& url) override;
    bool showItems(const QList<QUrl>& items) override;
    bool showFolder(const QUrl& folder) override;
    bool launchApplication(const QString& desktopFile, const QStringList& arguments) override;
    bool launchNewInstance(const QStringList& arguments) override;

private:
    QDBusConnection bus() const;

    std::optional<QDBusConnection> m_bus;
};
