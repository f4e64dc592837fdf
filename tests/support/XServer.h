// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QWidget>

// The X server the test runs on: what the window manager says about its
// windows, read with xprop (x11-utils), which returns nothing when xprop
// fails or the property is not set; and screenshots.
namespace XServer
{

// _NET_CLIENT_LIST_STACKING of the root window: the managed windows from the
// bottom to the top.
QList<WId> stacking();
// WM_TRANSIENT_FOR of a window: the window it belongs to.
std::optional<WId> transientFor(WId window);
// Asks the window manager to activate a window (wmctrl -a), as a click on
// it in a task bar does: it is raised and given the focus.
void activate(WId window);
// Saves the whole screen as <name>.png in the folder named by
// LUMVANE_SHOT_DIR (with ImageMagick's import), so a developer can look at
// it; nothing when the variable is not set.
void keepScreenShot(const QString& name);

} // namespace XServer
