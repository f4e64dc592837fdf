// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include <QString>

#include "foundation/text/PluralRules.h"

// The words of relative dates ("in 3 days", "vor 3 Tagen", "3 dni temu"), per
// language of FormatLanguage. Constant data; callable from any thread.
namespace RelativeTimeWords
{

struct Unit {
    PluralForms future; // "in %1 days"
    PluralForms past; // "%1 days ago"
};

// The units from the largest down: year, month, week, day, hour, minute,
// second.
using Units = std::array<Unit, 7>;

// The words of language; English for a language without words of its own.
const Units& of(const QString& language);

} // namespace RelativeTimeWords
