// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AppText.h"

#include "foundation/system/Bundle.h"

namespace
{

// Looks up the program's texts in the main bundle, in a localization chosen once and kept for the
// process. Fixed texts are cached on first use, while model texts are looked up on each call
// because their keys are built at run time.
const QString& interfaceLocalization()
{
    static const QString localization = Bundle::main().preferredLocalization();
    return localization;
}

} // namespace

// Function-local statics give each text its one-time guard: concurrent first
// readers wait for the one lookup.
#define LUMVANE_APP_TEXT_DEFINE(name)                                        \
    const QString& AppText::name()                                           \
    {                                                                        \
        static const QString text = localizedAppText(QStringLiteral(#name)); \
        return text;                                                         \
    }
// Each name in the key list becomes an accessor whose lookup key is the name itself.
LUMVANE_APP_TEXT_KEYS(LUMVANE_APP_TEXT_DEFINE)
#undef LUMVANE_APP_TEXT_DEFINE

QString AppText::localizedAppText(const QString& key)
{
    return Bundle::main().localizedString(key, interfaceLocalization());
}

QString AppText::modelName(const QString& modelKey)
{
    // The prefix must match the stored keys: "abc" looks up "textMName_abc".
    return localizedAppText(QStringLiteral("textMName_") + modelKey);
}

QString AppText::modelDescription(const QString& modelKey)
{
    return localizedAppText(QStringLiteral("textMDesc_") + modelKey);
}
