// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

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

} // namespace XdgDirs
