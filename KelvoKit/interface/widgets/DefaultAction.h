// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QAbstractButton;
class QWidget;

// The default action of a window outside a dialog: Return (and Enter on the
// keypad) anywhere in the window, live only while the widget that carries it
// is visible and enabled. Main thread.
namespace DefaultAction
{

// Return clicks the button.
void attach(QAbstractButton* button);
// Return runs the action; host carries the shortcut.
void attach(QWidget* host, const std::function<void()>& action);

} // namespace DefaultAction
