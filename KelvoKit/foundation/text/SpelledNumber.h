// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace SpelledNumber
{

// What a spelled number agrees with: nothing (counting: German "eins"), the
// gender of the noun it counts (German "eine Stunde", Polish "dwie godziny",
// Spanish "un minuto"), or a Chinese or Korean measure word (Chinese
// "两小时", Korean "두 시간").
enum class Agreement {
    none,
    masculine,
    feminine,
    neuter,
    measure,
};

// The number in English words: "zero", "twenty-one", "one thousand two
// hundred thirty-four", "minus five".
QString english(qint64 value);

// The number in words of language (a code FormatLanguage gives; English
// for any other): German "einundzwanzig", French "soixante et onze",
// Japanese "千二百三十四", Thai "ยี่สิบเอ็ด". Callable from any thread.
QString spell(const QString& language, qint64 value, Agreement agreement = Agreement::none);

} // namespace SpelledNumber
