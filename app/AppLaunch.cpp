// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppLaunch.h"

#include <QApplication>
#include <QIcon>

#include "AppDelegate.h"
#include "SingleInstance.h"
#include "foundation/files/CommandLineFiles.h"
#include "foundation/system/Bundle.h"

namespace AppLaunch
{

// Prepares the launch around the delegate: resolves the command line's files, sets the icon and
// routes files from a later start to the running window.
QStringList absolutePaths(const QStringList& arguments) { return CommandLineFiles::absolutePaths(arguments); }

void setWindowIcon(QApplication& app)
{
    QIcon icon;
    // A size whose file is not in the bundle is skipped.
    for (const int size : { 32, 48, 64, 128, 256 }) {
        if (const std::optional<Url> file = Bundle::main().url(
                QStringLiteral("AppIcon-%1").arg(size), QStringLiteral("png"), QStringLiteral("icons")))
            icon.addFile(file->path(), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
    (void)app;
}

void connect(AppDelegate& delegate, SingleInstance& instance)
{
    // The delegate is the context object, so the connection ends with it. An empty list still
    // brings the window forward.
    QObject::connect(&instance, &SingleInstance::filesReceived, &delegate, [&delegate](const QStringList& paths) {
        delegate.openFiles(paths);
        delegate.bringMainWindowToFront();
    });
}

} // namespace AppLaunch
