// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppLaunch.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QUrl>

#include "AppDelegate.h"
#include "SingleInstance.h"
#include "foundation/text/Bundle.h"

namespace AppLaunch
{

QStringList absolutePaths(const QStringList& arguments)
{
    QStringList paths;
    for (const QString& argument : arguments) {
        if (argument.isEmpty())
            continue;
        const QUrl url(argument);
        if (url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1) {
            if (url.isLocalFile())
                paths << QFileInfo(url.toLocalFile()).absoluteFilePath();
            continue;
        }
        paths << QFileInfo(argument).absoluteFilePath();
    }
    return paths;
}

void setWindowIcon(QApplication& app)
{
    QIcon icon;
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
    QObject::connect(&instance, &SingleInstance::filesReceived, &delegate, [&delegate](const QStringList& paths) {
        delegate.openFiles(paths);
        delegate.bringMainWindowToFront();
    });
}

} // namespace AppLaunch
