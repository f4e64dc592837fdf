// SPDX-License-Identifier: GPL-3.0-or-later
// Polish and Ukrainian numbers in words: the large units take the plural
// form the number before them asks for ("dwa tysiące", "pięć tysięcy").
#include "foundation/text/SpelledNumberLanguages.h"

#include <array>

#include <QStringList>

#include "foundation/text/PluralRules.h"

namespace
{

using Agreement = SpelledNumber::Agreement;
using SpelledNumberLanguages::thousands;
using SpelledNumberLanguages::utf8;

// A large unit in its one, few and many forms.
struct Scale {
    // Spells a 64-bit number in Polish or Ukrainian. Both entry functions choose the agreeing
    // words for a final one and two and hand them, with their word and unit tables, to
    // spellWithScales. That cuts the number into groups of three digits, spells each non-empty
    // group through group() and adds the unit in the form PluralRules picks for the count. An
    // empty agreement word means that the table's own word stays. For 0 no group adds a word, so
    // the result is empty.
    const char* one;
    const char* few;
    const char* many;

    // other shares the many form, and the return after the switch also keeps a value outside the
    // listed categories from leaving the function without a result.
    QString form(PluralCategory category) const
    {
        switch (category) {
        case PluralCategory::one:
            return utf8(one);
        case PluralCategory::few:
            return utf8(few);
        case PluralCategory::many:
        case PluralCategory::other:
            break;
        }
        return utf8(many);
    }
};

// The vocabulary of one language, indexed by digit: small by the number itself up to 19, tens by
// the tens digit from 2, hundreds by the hundreds digit from 1. Unused places hold empty strings
// to keep the indexes aligned.
struct Words {
    std::array<const char*, 20> small;
    std::array<const char*, 10> tens;
    std::array<const char*, 10> hundreds;
};

// 1 ... 999, words apart; lastUnit replaces a last digit one or two when it
// must agree ("dwie", "одна"), or is empty.
QString group(const Words& words, unsigned n, const QString& lastOne, const QString& lastTwo)
{
    QStringList parts;
    if (n >= 100)
        parts << utf8(words.hundreds[n / 100]);
    const unsigned rest = n % 100;
    // From 20 on, tens and unit are separate words; 1 to 19 come straight from the table. A rest
    // of 0 adds nothing, so 300 is the hundreds word alone.
    if (rest >= 20) {
        parts << utf8(words.tens[rest / 10]);
        if (rest % 10 != 0)
            parts << utf8(words.small[rest % 10]);
    } else if (rest > 0) {
        parts << utf8(words.small[rest]);
    }
    // 11 and 12 are words of their own and must not be replaced. In the other cases the last part
    // is the unit just added, so 121 changes only its final word. parts cannot be empty here, as
    // rest is at least 1.
    if (rest % 10 == 1 && rest != 11 && !lastOne.isEmpty())
        parts.last() = lastOne;
    if (rest % 10 == 2 && rest != 12 && !lastTwo.isEmpty())
        parts.last() = lastTwo;
    return parts.join(u' ');
}

// --- Polish

const Words polishWords = { { "zero",
                                "jeden",
                                "dwa",
                                "trzy",
                                "cztery",
                                "pięć",
                                "sześć",
                                "siedem",
                                "osiem",
                                "dziewięć",
                                "dziesięć",
                                "jedenaście",
                                "dwanaście",
                                "trzynaście",
                                "czternaście",
                                "piętnaście",
                                "szesnaście",
                                "siedemnaście",
                                "osiemnaście",
                                "dziewiętnaście" },
    { "",
        "",
        "dwadzieścia",
        "trzydzieści",
        "czterdzieści",
        "pięćdziesiąt",
        "sześćdziesiąt",
        "siedemdziesiąt",
        "osiemdziesiąt",
        "dziewięćdziesiąt" },
    { "", "sto", "dwieście", "trzysta", "czterysta", "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset" } };
// Entry 0 is 10^3 and each next one a thousand times larger, up to 10^18. Polish alternates the
// endings, so 10^9 is "miliard" and 10^12 "bilion".
constexpr std::array<Scale, 6> polishScales = { { { "tysiąc", "tysiące", "tysięcy" },
    { "milion", "miliony", "milionów" },
    { "miliard", "miliardy", "miliardów" },
    { "bilion", "biliony", "bilionów" },
    { "biliard", "biliardy", "biliardów" },
    { "trylion", "tryliony", "trylionów" } } };

// --- Ukrainian

const Words ukrainianWords = { { "нуль",
                                   "один",
                                   "два",
                                   "три",
                                   "чотири",
                                   "п’ять",
                                   "шість",
                                   "сім",
                                   "вісім",
                                   "дев’ять",
                                   "десять",
                                   "одинадцять",
                                   "дванадцять",
                                   "тринадцять",
                                   "чотирнадцять",
                                   "п’ятнадцять",
                                   "шістнадцять",
                                   "сімнадцять",
                                   "вісімнадцять",
                                   "дев’ятнадцять" },
    { "", "", "двадцять", "тридцять", "сорок", "п’ятдесят", "шістдесят", "сімдесят", "вісімдесят", "дев’яносто" },
    { "", "сто", "двісті", "триста", "чотириста", "п’ятсот", "шістсот", "сімсот", "вісімсот", "дев’ятсот" } };
// The same powers as in the Polish table under other names: 10^12 is "трильйон" here, where Polish
// has "bilion". The entries of the two tables must not be matched by sound.
constexpr std::array<Scale, 6> ukrainianScales = { { { "тисяча", "тисячі", "тисяч" },
    { "мільйон", "мільйони", "мільйонів" },
    { "мільярд", "мільярди", "мільярдів" },
    { "трильйон", "трильйони", "трильйонів" },
    { "квадрильйон", "квадрильйони", "квадрильйонів" },
    { "квінтильйон", "квінтильйони", "квінтильйонів" } } };

// The large units and then the last group; a unit counted once stands alone
// ("tysiąc", "мільйон").
QString spellWithScales(quint64 n,
    const char* language,
    const Words& words,
    const std::array<Scale, 6>& scales,
    const QStringList& thousandsAgreement,
    const QStringList& lastAgreement)
{
    const auto groups = thousands(n);
    QStringList parts;
    // Group i has the weight 1000^i and takes scales[i - 1]. Six units and the last group cover
    // the seven groups a quint64 can need. Group 0 has no unit and is spelled after the loop.
    for (size_t i = groups.size() - 1; i >= 1; --i) {
        const unsigned count = groups[i];
        if (count == 0)
            continue;
        const Scale& scale = scales[i - 1];
        // The whole count decides the form, not just its last digit, as 12 and 2 ask for different
        // ones: "dwa tysiące", but "dwanaście tysięcy".
        const PluralCategory category = PluralRules::category(QString::fromLatin1(language), count);
        if (count == 1) {
            parts << scale.form(PluralCategory::one);
            continue;
        }
        // Only the thousands can have a gender of their own here; larger units use the table's
        // words. The list needs two entries even when both are empty, because both are indexed
        // below. The reference keeps the conditional's temporary alive to the end of the loop
        // body.
        const QStringList& agreement = i == 1 ? thousandsAgreement : QStringList { QString(), QString() };
        parts << group(words, count, agreement[0], agreement[1]) + u' ' + scale.form(category);
    }
    if (groups[0] != 0)
        parts << group(words, groups[0], lastAgreement[0], lastAgreement[1]);
    return parts.join(u' ');
}

} // namespace

namespace SpelledNumberLanguages
{

QString polish(quint64 n, Agreement agreement)
{
    // A lone one agrees ("jedna godzina", "jedno"); in compounds it stays
    // "jeden" ("dwadzieścia jeden godzin"). A feminine two is "dwie".
    if (n == 1) {
        if (agreement == Agreement::feminine)
            return QStringLiteral("jedna");
        if (agreement == Agreement::neuter)
            return QStringLiteral("jedno");
        return QStringLiteral("jeden");
    }
    // Only the last word is affected, in compounds too: a feminine 22 is "dwadzieścia dwie".
    // Polish thousands are masculine, so their agreement pair stays empty.
    const QString two = agreement == Agreement::feminine ? QStringLiteral("dwie") : QString();
    return spellWithScales(n, "pl", polishWords, polishScales, { QString(), QString() }, { QString(), two });
}

QString ukrainian(quint64 n, Agreement agreement)
{
    // First the word for one, then for two, in the order spellWithScales reads them. Unlike in
    // Polish, a final one agrees in compounds as well: a feminine 21 is "двадцять одна".
    QStringList last { QString(), QString() };
    if (agreement == Agreement::feminine) {
        last = { QStringLiteral("одна"), QStringLiteral("дві") };
    } else if (agreement == Agreement::neuter) {
        // The neuter differs only in the word for one; two keeps "два" from the table.
        last = { QStringLiteral("одне"), QString() };
    }
    // тисяча is feminine: "дві тисячі", "двадцять одна тисяча"
    const QStringList thousandsAgreement { QStringLiteral("одна"), QStringLiteral("дві") };
    return spellWithScales(n, "uk", ukrainianWords, ukrainianScales, thousandsAgreement, last);
}

} // namespace SpelledNumberLanguages
