// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QList>

#include "foundation/identity/MyAppsId.h"

// Opens the promotion window of the maker's applications. The window is a
// widget of the interface kit, which this library never includes: the kit
// installs the factory when the program starts, and until then no window
// opens. Main thread.
namespace MoreOfMyAppsWindow
{

// Makes a new window for the applications, shows it, makes it the key window
// and keeps no reference to it.
using Factory = std::function<void(const QList<MyAppsId>& apps)>;

// Replaces the installed factory (none removes it).
void install(Factory factory);
// Runs the installed factory; false, with a diagnostic line, when none is
// installed.
bool open(const QList<MyAppsId>& apps);

} // namespace MoreOfMyAppsWindow
