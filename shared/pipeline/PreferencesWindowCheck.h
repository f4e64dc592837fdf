// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWindow;

// Tells whether a window is the preferences window. The window class belongs
// to the views layer, which the core never includes: the views install the
// test when they make a preferences window, and until then no window is one.
// Main thread.
namespace PreferencesWindowCheck
{

using Test = std::function<bool(const QWindow* window)>;

// Replaces the installed test (none removes it).
void install(Test test);
// False for none, and while no test is installed.
bool isPreferencesWindow(const QWindow* window);

} // namespace PreferencesWindowCheck
