// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The plural category a whole number takes in a language, after the Unicode
// plural rules for integers: English "1 hour" but "2 hours"; French "0 heure";
// Polish "1 godzina", "2 godziny", "5 godzin", "22 godziny"; Ukrainian
// "21 година", "3 години", "11 годин". Callable from any thread.
enum class PluralCategory {
    one,
    few,
    many,
    other,
};

// Four forms of one phrase, each with "%1" where the number goes (a form
// may leave the number out: Italian "un'ora"); a null form stands for the
// other form.
struct PluralForms {
    const char* one = nullptr;
    const char* few = nullptr;
    const char* many = nullptr;
    const char* other = nullptr;

    // The form for count (UTF-8 text) with the number text put in.
    QString format(PluralCategory category, const QString& number) const;
};

namespace PluralRules
{

// The category of count in language (a code FormatLanguage gives); English
// rules for a language without rules of its own.
PluralCategory category(const QString& language, quint64 count);

} // namespace PluralRules
