// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The seam through which the library opens things outside the process: files
// and addresses with their default application, the file manager, other
// programs. The production opener uses the desktop's services; tests install
// a recording one, so no test starts another program. Every call comes on the
// main thread; a true result means the request was handed on, not that it
// succeeded.
class DesktopOpener
{
public:
    virtual ~DesktopOpener() = default;

    // Opens a file, folder or address with its default application.
    virtual bool openUrl(const QUrl& url) = 0;
    // Shows the items in the file manager, one window for each folder that
    // holds any: a lone item of its folder selected, several items of one
    // folder by showing that folder.
    virtual bool showItems(const QList<QUrl>& items) = 0;
    // Opens a file manager window on the folder, nothing selected.
    virtual bool showFolder(const QUrl& folder) = 0;
    // Starts the program of the desktop entry file with the arguments.
    virtual bool launchApplication(const QString& desktopFile, const QStringList& arguments) = 0;
    // Starts this program's own executable again as a new process with the
    // arguments; it finds this process's id in replacedProcessVariable (so
    // it can wait until this one has ended).
    virtual bool launchNewInstance(const QStringList& arguments) = 0;

    static constexpr const char* replacedProcessVariable = "LUMVANE_REPLACES_PID";
};

namespace Desktop
{

// The installed opener; the desktop's own services until one is installed.
std::shared_ptr<DesktopOpener> opener();
// Installs an opener (none restores the default) and returns the previous one.
std::shared_ptr<DesktopOpener> setOpener(std::shared_ptr<DesktopOpener> opener);

} // namespace Desktop
