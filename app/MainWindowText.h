// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "MainWindowTextKeys.h"

// The texts of the main program's window, from the application's string
// tables like AppText. Each member is looked up once, on its first read from
// any thread, under its own name; a key the table lacks reads as the key.
class MainWindowText final
{
public:
    MainWindowText() = delete;

#define LUMVANE_MAIN_WINDOW_TEXT_DECLARE(name) static const QString& name();
    LUMVANE_MAIN_WINDOW_TEXT_KEYS(LUMVANE_MAIN_WINDOW_TEXT_DECLARE)
#undef LUMVANE_MAIN_WINDOW_TEXT_DECLARE
};
