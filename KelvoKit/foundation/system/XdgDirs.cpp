// SPDX-License-Identifier: GPL-3.0-or-later
#include "XdgDirs.h"

#include <QDir>
#include <QStandardPaths>

namespace XdgDirs
{

namespace
{

    // Works out folder paths from the environment, without creating or checking the folders. The
    // four base folders share fromEnv(), which accepts a variable only when it holds an absolute
    // path and otherwise joins the fallback to the home folder. The pictures folder comes from
    // QStandardPaths instead, and XDG_DATA_DIRS is split into a list.
    QString fromEnv(const char* name, const QString& fallbackUnderHome)
    {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty() && QDir::isAbsolutePath(value))
            return QDir::cleanPath(value);
        return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
    }

} // namespace

QString dataHome() { return fromEnv("XDG_DATA_HOME", QStringLiteral(".local/share")); }

QString configHome() { return fromEnv("XDG_CONFIG_HOME", QStringLiteral(".config")); }

QString cacheHome() { return fromEnv("XDG_CACHE_HOME", QStringLiteral(".cache")); }

QString stateHome() { return fromEnv("XDG_STATE_HOME", QStringLiteral(".local/state")); }

QString picturesDir()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty())
        return pictures;
    return QDir::homePath() + QStringLiteral("/Pictures");
}

QStringList dataDirsApplicationFolders()
{
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // The default stands in for an empty variable only. A value with nothing but relative entries,
    // such as "share:data", gives an empty list.
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders;
    // "/a::/b/" gives "/a/applications" and "/b/applications": the empty part is skipped, and
    // cleanPath() removes the trailing slash.
    const QStringList dirs = dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : dirs) {
        if (QDir::isAbsolutePath(dir))
            folders.append(QDir::cleanPath(dir) + QStringLiteral("/applications"));
    }
    return folders;
}

} // namespace XdgDirs
