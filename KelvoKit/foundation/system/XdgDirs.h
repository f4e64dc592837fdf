// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The freedesktop base folders, read from the environment at each call (an
// unset or relative value falls back to the folder under $HOME).
namespace XdgDirs
{

QString dataHome();
QString configHome();
QString cacheHome();
QString stateHome();
// The user's pictures folder (XDG_PICTURES_DIR of the user's folders, else
// "Pictures" in the home folder); it may not exist yet.
QString picturesDir();
// The "applications" folder of each folder of XDG_DATA_DIRS, in its order
// (unset or empty: /usr/local/share, then /usr/share); relative entries are
// skipped.
QStringList dataDirsApplicationFolders();

} // namespace XdgDirs
