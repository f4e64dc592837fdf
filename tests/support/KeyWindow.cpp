// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyWindow.h"

#include <QKeyEvent>

// Lists each key code; the base handler is not called.
void KeyWindow::keyPressEvent(QKeyEvent* event) { pressed << event->key(); }
