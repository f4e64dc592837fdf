// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include <QString>

#include "foundation/text/PluralRules.h"
#include "foundation/text/SpelledNumber.h"

// The words of durations ("1 Std.", "2 minuty", "3 秒"), per language of
// FormatLanguage. Constant data; callable from any thread.
namespace DurationWords
{

// One unit; each form has "%1" where the number goes.
struct Unit {
    const char* abbreviated; // "%1h"
    const char* brief; // "%1hr"
    const char* shortForm; // "%1 hr"
    PluralForms full; // "%1 hour", "%1 hours"
    // What a spelled-out number agrees with ("eine Stunde", "두 시간").
    SpelledNumber::Agreement agreement;
    // The spelled-out forms where they differ from the full ones ("%1 시간",
    // "un'ora"); all null otherwise.
    PluralForms spelled {};
};

struct Language {
    std::array<Unit, 3> units; // hour, minute, second
    const char* compactSeparator; // between abbreviated and brief units
    const char* listSeparator; // between short, full and spelled-out units
};

// The words of language; English for a language without words of its own.
const Language& of(const QString& language);

} // namespace DurationWords
