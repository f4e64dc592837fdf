// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateText.h"

#include "settings/AppText.h"

// Defines one accessor per entry of the key list, using the accessor's own name as the text key.
// The text is looked up on the first call and the same string is returned from then on.
#define LUMVANE_UPDATE_TEXT_DEFINE(name)                                              \
    const QString& UpdateText::name()                                                 \
    {                                                                                 \
        static const QString text = AppText::localizedAppText(QStringLiteral(#name)); \
        return text;                                                                  \
    }
LUMVANE_UPDATE_TEXT_KEYS(LUMVANE_UPDATE_TEXT_DEFINE)
#undef LUMVANE_UPDATE_TEXT_DEFINE
