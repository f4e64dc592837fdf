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

} // namespace XdgDirs
