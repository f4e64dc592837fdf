// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "foundation/text/MTextKeys.h"

// The library's interface texts. Each member is looked up once per process,
// on its first read from any thread, in the library bundle's string table
// under the member's own name, in the user's language; later reads return the
// same text. A key the table lacks reads as the key itself.
class MText final
{
public:
    MText() = delete;

#define KELVO_MTEXT_DECLARE(name) static const QString& name();
    KELVO_MTEXT_KEYS(KELVO_MTEXT_DECLARE)
#undef KELVO_MTEXT_DECLARE

    // Seven spaces in every language; never looked up.
    static QString sysMenuSpacer();

    // The text for "sysLang_" followed by the language's English name, looked
    // up on every call.
    static QString getSysLang(const QString& langEnName);

    // How many string-table lookups this process has made for MText.
    static int lookupCount();
};
