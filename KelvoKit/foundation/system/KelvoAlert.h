// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A modal warning alert with text as its message and one button "OK";
// returns when it has been answered. Main thread.
void kelvoAlert(const QString& text);
