// SPDX-License-Identifier: GPL-3.0-or-later
// German, Dutch, Swedish, Norwegian and Finnish numbers in words.
#include "foundation/text/SpelledNumberLanguages.h"

#include <array>

#include <QStringList>

namespace
{

using Agreement = SpelledNumber::Agreement;
using SpelledNumberLanguages::thousands;
using SpelledNumberLanguages::utf8;

// A large unit with its singular and plural ("Million", "Millionen").
struct Scale {
    // Used when the group's value is exactly 1; 21 million takes many.
    const char* one;
    const char* many;
};

// --- German: one word below a million, "eine Million", "zwei Millionen".

constexpr std::array<const char*, 20> germanSmall = { "null",
    "eins",
    "zwei",
    "drei",
    "vier",
    "fünf",
    "sechs",
    "sieben",
    "acht",
    "neun",
    "zehn",
    "elf",
    "zwölf",
    "dreizehn",
    "vierzehn",
    "fünfzehn",
    "sechzehn",
    "siebzehn",
    "achtzehn",
    "neunzehn" };
// Indexed by the tens digit; the two empty entries stand for numbers under 20, which germanSmall
// covers whole.
constexpr std::array<const char*, 10> germanTens
    = { "", "", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig" };
// Starts at a million, so three-digit group i reads entry i - 2; five entries reach group 6, the
// highest a 64-bit number fills.
constexpr std::array<Scale, 5> germanScales = { { { "Million", "Millionen" },
    { "Milliarde", "Milliarden" },
    { "Billion", "Billionen" },
    { "Billiarde", "Billiarden" },
    { "Trillion", "Trillionen" } } };

// 1 ... 999; finalOne is the word for a last digit one ("eins", "ein", "eine").
QString germanGroup(unsigned n, const char* finalOne)
{
    QString words;
    if (n >= 100) {
        // One hundred is written with "ein", not the "eins" of the table: 100 gives "einhundert".
        words = (n / 100 == 1 ? QStringLiteral("ein") : utf8(germanSmall[n / 100])) + QStringLiteral("hundert");
        n %= 100;
    }
    if (n == 0)
        return words;
    // Only a group ending in 01 takes finalOne: 101 with "eins" gives "einhunderteins", while 21
    // uses the fixed "ein" below.
    if (n == 1)
        return words + utf8(finalOne);
    if (n < 20)
        return words + utf8(germanSmall[n]);
    // The unit goes before the ten: 42 gives "zwei", "und" and "vierzig", joined as
    // "zweiundvierzig".
    const unsigned unit = n % 10;
    if (unit != 0)
        words += (unit == 1 ? QStringLiteral("ein") : utf8(germanSmall[unit])) + QStringLiteral("und");
    return words + utf8(germanTens[n / 10]);
}

// --- Dutch: one word up to "duizend", a space after it; "twee miljoen".

constexpr std::array<const char*, 20> dutchSmall = { "nul",
    "een",
    "twee",
    "drie",
    "vier",
    "vijf",
    "zes",
    "zeven",
    "acht",
    "negen",
    "tien",
    "elf",
    "twaalf",
    "dertien",
    "veertien",
    "vijftien",
    "zestien",
    "zeventien",
    "achttien",
    "negentien" };
constexpr std::array<const char*, 10> dutchTens
    = { "", "", "twintig", "dertig", "veertig", "vijftig", "zestig", "zeventig", "tachtig", "negentig" };
// One form is enough here, as dutch() uses the same word after one and after larger counts.
constexpr std::array<const char*, 5> dutchScales = { "miljoen", "miljard", "biljoen", "biljard", "triljoen" };

QString dutchGroup(unsigned n)
{
    QString words;
    if (n >= 100) {
        words = (n / 100 == 1 ? QString() : utf8(dutchSmall[n / 100])) + QStringLiteral("honderd");
        n %= 100;
    }
    if (n == 0)
        return words;
    if (n < 20)
        return words + utf8(dutchSmall[n]);
    const unsigned unit = n % 10;
    if (unit != 0) {
        const QString unitWord = utf8(dutchSmall[unit]);
        // "tweeëntwintig", "drieëntwintig", but "vierentwintig"
        words += unitWord + (unitWord.endsWith(u'e') ? QStringLiteral("ën") : QStringLiteral("en"));
    }
    return words + utf8(dutchTens[n / 10]);
}

// --- Swedish: one word below a million; "en miljon", "två miljoner".

constexpr std::array<const char*, 20> swedishSmall = { "noll",
    "ett",
    "två",
    "tre",
    "fyra",
    "fem",
    "sex",
    "sju",
    "åtta",
    "nio",
    "tio",
    "elva",
    "tolv",
    "tretton",
    "fjorton",
    "femton",
    "sexton",
    "sjutton",
    "arton",
    "nitton" };
constexpr std::array<const char*, 10> swedishTens
    = { "", "", "tjugo", "trettio", "fyrtio", "femtio", "sextio", "sjuttio", "åttio", "nittio" };
constexpr std::array<Scale, 5> swedishScales = { { { "miljon", "miljoner" },
    { "miljard", "miljarder" },
    { "biljon", "biljoner" },
    { "biljard", "biljarder" },
    { "triljon", "triljoner" } } };

// Unlike in the German and Dutch groups, the unit follows the ten: 21 gives "tjugoett", and 100
// keeps its one as "etthundra". A final one comes out as "ett"; swedish() changes it where another
// ending is needed.
QString swedishGroup(unsigned n)
{
    QString words;
    if (n >= 100) {
        words = utf8(swedishSmall[n / 100]) + QStringLiteral("hundra");
        n %= 100;
    }
    if (n == 0)
        return words;
    if (n < 20)
        return words + utf8(swedishSmall[n]);
    return words + utf8(swedishTens[n / 10]) + (n % 10 != 0 ? utf8(swedishSmall[n % 10]) : QString());
}

// A last "ett" as "en", for nouns of common gender ("tjugoen timmar").
QString commonGender(const QString& words)
{
    // Cutting two letters and adding n turns "tjugoett" into "tjugoen"; "etthundra" does not end
    // in "ett" and stays as it is.
    return words.endsWith(QLatin1String("ett")) ? words.chopped(2) + u'n' : words;
}

// --- Norwegian (Bokmål): "to hundre og tjueen", "tusen og fem", "én million".

constexpr std::array<const char*, 20> norwegianSmall = { "null",
    "en",
    "to",
    "tre",
    "fire",
    "fem",
    "seks",
    "sju",
    "åtte",
    "ni",
    "ti",
    "elleve",
    "tolv",
    "tretten",
    "fjorten",
    "femten",
    "seksten",
    "sytten",
    "atten",
    "nitten" };
constexpr std::array<const char*, 10> norwegianTens
    = { "", "", "tjue", "tretti", "førti", "femti", "seksti", "sytti", "åtti", "nitti" };
constexpr std::array<Scale, 5> norwegianScales = { { { "million", "millioner" },
    { "milliard", "milliarder" },
    { "billion", "billioner" },
    { "billiard", "billiarder" },
    { "trillion", "trillioner" } } };

QString norwegianBelowHundred(unsigned n)
{
    if (n < 20)
        return utf8(norwegianSmall[n]);
    return utf8(norwegianTens[n / 10]) + (n % 10 != 0 ? utf8(norwegianSmall[n % 10]) : QString());
}

// The "og" added here joins parts within one group; norwegian() adds the one between groups.
QString norwegianGroup(unsigned n)
{
    if (n < 100)
        return norwegianBelowHundred(n);
    const QString hundreds
        = n / 100 == 1 ? QStringLiteral("hundre") : utf8(norwegianSmall[n / 100]) + QStringLiteral(" hundre");
    // Round hundreds end here, because norwegianBelowHundred(0) would add "null" after the "og".
    // 225 gives "to hundre og tjuefem".
    return n % 100 == 0 ? hundreds : hundreds + QStringLiteral(" og ") + norwegianBelowHundred(n % 100);
}

// --- Finnish: one word below a million; "miljoona", "kaksi miljoonaa".

constexpr std::array<const char*, 11> finnishSmall = {
    "nolla", "yksi", "kaksi", "kolme", "neljä", "viisi", "kuusi", "seitsemän", "kahdeksan", "yhdeksän", "kymmenen"
};
constexpr std::array<Scale, 5> finnishScales = { { { "miljoona", "miljoonaa" },
    { "miljardi", "miljardia" },
    { "biljoona", "biljoonaa" },
    { "biljardi", "biljardia" },
    { "triljoona", "triljoonaa" } } };

QString finnishGroup(unsigned n)
{
    QString words;
    if (n >= 100) {
        words = n / 100 == 1 ? QStringLiteral("sata") : utf8(finnishSmall[n / 100]) + QStringLiteral("sataa");
        n %= 100;
    }
    if (n == 0)
        return words;
    // Ten must be taken here, since the next branch would build it from digit 0 as "nollatoista".
    // 11 becomes "yksitoista" there.
    if (n <= 10)
        return words + utf8(finnishSmall[n]);
    if (n < 20)
        return words + utf8(finnishSmall[n % 10]) + QStringLiteral("toista");
    // The tens word is built, not looked up: 25 gives "kaksikymmentä" and then "viisi".
    words += utf8(finnishSmall[n / 10]) + QStringLiteral("kymmentä");
    return n % 10 != 0 ? words + utf8(finnishSmall[n % 10]) : words;
}

} // namespace

namespace SpelledNumberLanguages
{

// Words the groups from the highest down, with millions and up as separate words and everything
// below a million gathered in one word. 2001021 has the groups 2, 1 and 21 and gives "zwei
// Millionen eintausendeinundzwanzig". Zero returns an empty string.
QString german(quint64 n, Agreement agreement)
{
    const auto groups = thousands(n);
    QStringList parts;
    // Ends at 2 because the thousands and the last group have no entry in germanScales and are
    // joined differently below.
    for (size_t i = groups.size() - 1; i >= 2; --i) {
        const unsigned count = groups[i];
        if (count == 0)
            continue;
        const Scale& scale = germanScales[i - 2];
        // The scale nouns are feminine, so a count ending in 01 takes "eine": 101 million gives
        // "einhunderteine Millionen".
        parts << (count == 1 ? QString(QStringLiteral("eine ") + utf8(scale.one))
                             : germanGroup(count, "eine") + u' ' + utf8(scale.many));
    }
    QString below;
    // Agreement does not reach the thousands: 1000 is "eintausend" for every gender.
    if (groups[1] != 0)
        below = germanGroup(groups[1], "ein") + QStringLiteral("tausend");
    if (groups[0] != 0) {
        // Masculine, neuter and measure share "ein". The choice shows only when the number ends in
        // 01: 21 is "einundzwanzig" for each agreement.
        const char* finalOne = agreement == Agreement::feminine ? "eine"
            : agreement == Agreement::none                      ? "eins"
                                                                : "ein";
        below += germanGroup(groups[0], finalOne);
    }
    // Without the test, a round million would get a trailing space from joining an empty part.
    if (!below.isEmpty())
        parts << below;
    return parts.join(u' ');
}

QString dutch(quint64 n, Agreement agreement)
{
    // Agreement changes only the number 1 itself; 21 and 101 use the plain "een" from the table.
    if (n == 1 && agreement != Agreement::none)
        return QStringLiteral("één");
    const auto groups = thousands(n);
    QStringList parts;
    for (size_t i = groups.size() - 1; i >= 2; --i) {
        if (groups[i] != 0)
            parts << dutchGroup(groups[i]) + u' ' + utf8(dutchScales[i - 2]);
    }
    // 1000 is "duizend" without a count. The thousands are a part of their own, so join() puts a
    // space after them: 2300 gives "tweeduizend driehonderd".
    if (groups[1] != 0)
        parts << (groups[1] == 1 ? QString() : dutchGroup(groups[1])) + QStringLiteral("duizend");
    if (groups[0] != 0)
        parts << dutchGroup(groups[0]);
    return parts.join(u' ');
}

QString swedish(quint64 n, Agreement agreement)
{
    const auto groups = thousands(n);
    QStringList parts;
    for (size_t i = groups.size() - 1; i >= 2; --i) {
        const unsigned count = groups[i];
        if (count == 0)
            continue;
        const Scale& scale = swedishScales[i - 2];
        // A count before these nouns takes the common gender whatever the caller asked for: 21
        // million gives "tjugoen miljoner".
        parts << (count == 1 ? QString(QStringLiteral("en ") + utf8(scale.one))
                             : commonGender(swedishGroup(count)) + u' ' + utf8(scale.many));
    }
    QString below;
    if (groups[1] != 0) {
        const QString count = swedishGroup(groups[1]);
        // "ettusen", "tjugoettusen": the two t meet as one
        below = (count.endsWith(QLatin1String("ett")) ? count.chopped(1) : count) + QStringLiteral("tusen");
    }
    if (groups[0] != 0) {
        const QString last = swedishGroup(groups[0]);
        // Neuter, none and measure keep "ett".
        const bool common = agreement == Agreement::masculine || agreement == Agreement::feminine;
        // Only the last group is changed, before it joins the thousands: 1021 gives
        // "ettusentjugoett", or "ettusentjugoen" for a masculine or feminine noun.
        below += common ? commonGender(last) : last;
    }
    if (!below.isEmpty())
        parts << below;
    return parts.join(u' ');
}

QString norwegian(quint64 n, Agreement agreement)
{
    // Gender matters for 1 alone; a larger number ending in one, such as 21, keeps "en" from the
    // table. none and measure leave the switch and also end up with "en".
    if (n == 1) {
        switch (agreement) {
        case Agreement::masculine:
            return QStringLiteral("én");
        case Agreement::feminine:
            return QStringLiteral("ei");
        case Agreement::neuter:
            return QStringLiteral("ett");
        case Agreement::none:
        case Agreement::measure:
            break;
        }
    }
    const auto groups = thousands(n);
    QStringList parts;
    for (size_t i = groups.size() - 1; i >= 2; --i) {
        const unsigned count = groups[i];
        if (count == 0)
            continue;
        const Scale& scale = norwegianScales[i - 2];
        parts << (count == 1 ? QString(QStringLiteral("én ") + utf8(scale.one))
                             : norwegianGroup(count) + u' ' + utf8(scale.many));
    }
    if (groups[1] != 0)
        parts << (groups[1] == 1 ? QStringLiteral("tusen") : norwegianGroup(groups[1]) + QStringLiteral(" tusen"));
    // The number 5 alone has no earlier part and stays "fem". 1105 gets its "og" from
    // norwegianGroup() instead: "tusen hundre og fem".
    if (groups[0] != 0) {
        // "og" before a last part below a hundred: "tusen og fem", "to millioner og tjue"
        if (!parts.isEmpty() && groups[0] < 100)
            parts.last() += QStringLiteral(" og");
        parts << norwegianGroup(groups[0]);
    }
    return parts.join(u' ');
}

// A single million is the bare noun, and the part below a million is one word: 1002005 gives
// "miljoona kaksituhattaviisi".
QString finnish(quint64 n)
{
    const auto groups = thousands(n);
    QStringList parts;
    for (size_t i = groups.size() - 1; i >= 2; --i) {
        const unsigned count = groups[i];
        if (count == 0)
            continue;
        const Scale& scale = finnishScales[i - 2];
        parts << (count == 1 ? utf8(scale.one) : finnishGroup(count) + u' ' + utf8(scale.many));
    }
    QString below;
    // 1000 is "tuhat" alone, and a larger count takes "tuhatta", as in "kaksituhatta".
    if (groups[1] != 0)
        below = groups[1] == 1 ? QStringLiteral("tuhat") : finnishGroup(groups[1]) + QStringLiteral("tuhatta");
    if (groups[0] != 0)
        below += finnishGroup(groups[0]);
    if (!below.isEmpty())
        parts << below;
    return parts.join(u' ');
}

} // namespace SpelledNumberLanguages
