// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "settings/AppTextKeys.h"

// The application's interface texts, from the string tables of the main
// bundle's resource folder ("<language>.lproj/Localizable.json").
//
// The interface language is fixed for the life of the process at the first
// lookup: the first of the user's preferred languages (the stored language
// list, then the system's) that the tables hold, else English. A language
// chosen later applies from the next start.
class AppText final
{
public:
    AppText() = delete;

    // Each member is looked up once, on its first read from any thread, under
    // its own name; later reads return the same text.
#define LUMVANE_APP_TEXT_DECLARE(name) static const QString& name();
    LUMVANE_APP_TEXT_KEYS(LUMVANE_APP_TEXT_DECLARE)
#undef LUMVANE_APP_TEXT_DECLARE

    // The text for key in the interface language, looked up on every call;
    // the key itself when the table lacks it.
    static QString localizedAppText(const QString& key);

    // A catalogue model's display name ("textMName_" + model key) and
    // description ("textMDesc_" + model key), looked up on every call.
    static QString modelName(const QString& modelKey);
    static QString modelDescription(const QString& modelKey);
};
