// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpelledNumber.h"

#include <array>

#include <utility>

#include <QStringList>

#include "foundation/text/SpelledNumberLanguages.h"

namespace
{

// Spells a signed 64-bit number in words. spell() looks the language up in a table of zero and
// minus words; a code not found there goes to english(). For a known language it answers zero from
// the table, hands the magnitude to that language's speller through positive(), and puts the minus
// word in front of a negative number. english() cuts the number into groups of three digits and
// has belowThousand() word each group.
constexpr std::array<const char*, 20> small = { "zero",
    "one",
    "two",
    "three",
    "four",
    "five",
    "six",
    "seven",
    "eight",
    "nine",
    "ten",
    "eleven",
    "twelve",
    "thirteen",
    "fourteen",
    "fifteen",
    "sixteen",
    "seventeen",
    "eighteen",
    "nineteen" };
constexpr std::array<const char*, 10> tens
    = { "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety" };
// Indexed by the number of three-digit groups below; quintillion is enough, since a qint64
// magnitude stays under ten quintillion.
constexpr std::array<const char*, 7> scales
    = { "", "thousand", "million", "billion", "trillion", "quadrillion", "quintillion" };

// 1 ... 999.
QString belowThousand(unsigned value)
{
    QString words;
    if (value >= 100) {
        words = QLatin1String(small[value / 100]) + QStringLiteral(" hundred");
        value %= 100;
        // Stops at round hundreds; going on would give "three hundred zero" for 300.
        if (value == 0)
            return words;
        words += u' ';
    }
    if (value < 20)
        return words + QLatin1String(small[value]);
    words += QLatin1String(tens[value / 10]);
    if (value % 10 != 0)
        words += u'-' + QLatin1String(small[value % 10]);
    return words;
}

} // namespace

namespace SpelledNumber
{

QString english(qint64 value)
{
    if (value == 0)
        return QLatin1String(small[0]);
    // The cast comes before the negation because the lowest qint64 has no positive counterpart in
    // the signed type; unsigned arithmetic gives 9223372036854775808.
    quint64 rest = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    QStringList groups;
    for (size_t scale = 0; rest > 0; ++scale, rest /= 1000) {
        const auto group = static_cast<unsigned>(rest % 1000);
        // Skips an empty group but still moves to the next scale: 1000005 gives "five", nothing
        // for the thousands, then "one million".
        if (group == 0)
            continue;
        QString words = belowThousand(group);
        if (scale > 0)
            words += u' ' + QLatin1String(scales[scale]);
        // Groups arrive lowest first, so each goes in front of the ones before it.
        groups.prepend(words);
    }
    const QString words = groups.join(u' ');
    return value < 0 ? QStringLiteral("minus ") + words : words;
}

namespace
{

    struct Signs {
        const char* zero;
        const char* minus; // before the number, with its space
    };

    // A code listed here needs a branch in positive(), or its numbers would come out as an empty
    // string after the sign; a code left out here is spelled in English even if positive() knows
    // it.
    const std::pair<const char*, Signs> signs[] = {
        { "zh-Hans", { "零", "负" } },
        { "zh-Hant", { "零", "負" } },
        { "ko", { "영", "마이너스 " } },
        { "ja", { "ゼロ", "マイナス" } },
        { "fr", { "zéro", "moins " } },
        { "de", { "null", "minus " } },
        { "es", { "cero", "menos " } },
        { "tr", { "sıfır", "eksi " } },
        { "it", { "zero", "meno " } },
        { "nl", { "nul", "min " } },
        { "pt-PT", { "zero", "menos " } },
        { "pl", { "zero", "minus " } },
        { "th", { "ศูนย์", "ลบ" } },
        { "uk", { "нуль", "мінус " } },
        { "vi", { "không", "âm " } },
        { "sv", { "noll", "minus " } },
        { "fi", { "nolla", "miinus " } },
        { "id", { "nol", "negatif " } },
        { "nb", { "null", "minus " } },
    };

    QString positive(const QString& language, quint64 n, Agreement agreement)
    {
        using namespace SpelledNumberLanguages;
        const std::string code = language.toStdString();
        if (code == "de")
            return german(n, agreement);
        if (code == "nl")
            return dutch(n, agreement);
        if (code == "sv")
            return swedish(n, agreement);
        if (code == "nb")
            return norwegian(n, agreement);
        if (code == "fi")
            return finnish(n);
        if (code == "tr")
            return turkish(n);
        if (code == "id")
            return indonesian(n);
        if (code == "fr")
            return french(n, agreement);
        if (code == "es")
            return spanish(n, agreement);
        if (code == "it")
            return italian(n, agreement);
        if (code == "pt-PT")
            return portuguese(n, agreement);
        if (code == "pl")
            return polish(n, agreement);
        if (code == "uk")
            return ukrainian(n, agreement);
        if (code == "ja")
            return japanese(n);
        if (code == "zh-Hans" || code == "zh-Hant")
            return chinese(n, code == "zh-Hant", agreement);
        if (code == "ko")
            return korean(n, agreement);
        if (code == "th")
            return thai(n);
        if (code == "vi")
            return vietnamese(n);
        return {};
    }

} // namespace

QString spell(const QString& language, qint64 value, Agreement agreement)
{
    const Signs* found = nullptr;
    for (const auto& [code, entry] : signs) {
        // entry refers to the table element, not to a copy, so the pointer stays valid after the
        // loop.
        if (language == QLatin1String(code))
            found = &entry;
    }
    if (found == nullptr)
        return english(value);
    // Zero has to be answered here: german(0), for one, skips every group and returns an empty
    // string.
    if (value == 0)
        return QString::fromUtf8(found->zero);
    const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    const QString words = positive(language, magnitude, agreement);
    return value < 0 ? QString::fromUtf8(found->minus) + words : words;
}

} // namespace SpelledNumber
