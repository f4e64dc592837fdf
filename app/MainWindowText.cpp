// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowText.h"

#include "settings/AppText.h"

// Defines one accessor for each key in the list, so a new text needs only a new list entry; #name
// makes the lookup key, and the static local keeps the returned reference valid.
#define LUMVANE_MAIN_WINDOW_TEXT_DEFINE(name)                                         \
    const QString& MainWindowText::name()                                             \
    {                                                                                 \
        static const QString text = AppText::localizedAppText(QStringLiteral(#name)); \
        return text;                                                                  \
    }
LUMVANE_MAIN_WINDOW_TEXT_KEYS(LUMVANE_MAIN_WINDOW_TEXT_DEFINE)
#undef LUMVANE_MAIN_WINDOW_TEXT_DEFINE
