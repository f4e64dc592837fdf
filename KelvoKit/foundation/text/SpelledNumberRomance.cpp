// SPDX-License-Identifier: GPL-3.0-or-later
// French, Spanish, Italian and Portuguese numbers in words.
#include "foundation/text/SpelledNumberLanguages.h"

#include <array>

#include <QStringList>

namespace
{

using Agreement = SpelledNumber::Agreement;
using SpelledNumberLanguages::millions;
using SpelledNumberLanguages::thousands;
using SpelledNumberLanguages::utf8;

// Spells a 64-bit number in words for four languages, each with its own entry function at the end.
// An entry function cuts the number into groups, three digits each for French and Italian and six
// for Spanish and Portuguese, and walks them from the largest down, skipping empty ones. Group
// helpers turn a count into words by way of helpers below a hundred, and a Scale supplies the
// singular or plural name of the unit. The requested agreement touches only the part below a
// million. For 0 no group adds a word, so the result is empty.
struct Scale {
    const char* one;
    const char* many;
};

// --- French

constexpr std::array<const char*, 20> frenchSmall = { "zéro",
    "un",
    "deux",
    "trois",
    "quatre",
    "cinq",
    "six",
    "sept",
    "huit",
    "neuf",
    "dix",
    "onze",
    "douze",
    "treize",
    "quatorze",
    "quinze",
    "seize",
    "dix-sept",
    "dix-huit",
    "dix-neuf" };
// Indexed by n / 10, hence the two empty entries. The table can stop at sixty because 70 to 99 are
// built on sixty and eighty.
constexpr std::array<const char*, 7> frenchTens = { "", "", "vingt", "trente", "quarante", "cinquante", "soixante" };
// Entry 0 is 10^6 and each next one is a thousand times larger. Five entries reach 10^18, which
// covers quint64, whose largest value is about 18.4 times 10^18.
constexpr std::array<Scale, 5> frenchScales = { { { "million", "millions" },
    { "milliard", "milliards" },
    { "billion", "billions" },
    { "billiard", "billiards" },
    { "trillion", "trillions" } } };

// 1 ... 99; plural says a round eighty ends the number or comes before a
// noun ("quatre-vingts", but "quatre-vingt mille").
QString frenchBelowHundred(unsigned n, bool plural)
{
    if (n < 20)
        return utf8(frenchSmall[n]);
    if (n < 70) {
        const unsigned unit = n % 10;
        QString tens = utf8(frenchTens[n / 10]);
        if (unit == 0)
            return tens;
        // Only a unit of one takes "et" in place of the hyphen: 21 is "vingt et un", 22 is
        // "vingt-deux".
        return unit == 1 ? QString(tens + QStringLiteral(" et un")) : tens + u'-' + utf8(frenchSmall[unit]);
    }
    // The seventies count on from sixty with 10 to 19: 75 takes entry 15 and gives
    // "soixante-quinze". 71 is the one with "et".
    if (n < 80)
        return n == 71 ? QStringLiteral("soixante et onze") : QStringLiteral("soixante-") + utf8(frenchSmall[n - 60]);
    if (n == 80)
        return plural ? QStringLiteral("quatre-vingts") : QStringLiteral("quatre-vingt");
    // 81 to 99 count on from eighty with 1 to 19, always hyphenated: 81 is "quatre-vingt-un", 91
    // takes entry 11, "quatre-vingt-onze".
    return QStringLiteral("quatre-vingt-") + utf8(frenchSmall[n - 80]);
}

// Spells 1 ... 999. plural is passed on for the part below a hundred, so 280 can end in
// "quatre-vingts".
QString frenchGroup(unsigned n, bool plural)
{
    const unsigned hundreds = n / 100;
    const unsigned rest = n % 100;
    if (hundreds == 0)
        return frenchBelowHundred(rest, plural);
    QString words = hundreds == 1 ? QStringLiteral("cent") : utf8(frenchSmall[hundreds]) + QStringLiteral(" cent");
    // "cent" takes its s only when multiplied and last in the group: 200 is "deux cents", but 201
    // "deux cent un" and 200000 "deux cent mille".
    if (rest == 0)
        return hundreds > 1 && plural ? words + u's' : words;
    return words + u' ' + frenchBelowHundred(rest, plural);
}

// --- Spanish

constexpr std::array<const char*, 30> spanishSmall = { "cero",
    "uno",
    "dos",
    "tres",
    "cuatro",
    "cinco",
    "seis",
    "siete",
    "ocho",
    "nueve",
    "diez",
    "once",
    "doce",
    "trece",
    "catorce",
    "quince",
    "dieciséis",
    "diecisiete",
    "dieciocho",
    "diecinueve",
    "veinte",
    "veintiuno",
    "veintidós",
    "veintitrés",
    "veinticuatro",
    "veinticinco",
    "veintiséis",
    "veintisiete",
    "veintiocho",
    "veintinueve" };
constexpr std::array<const char*, 10> spanishTens
    = { "", "", "", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta", "noventa" };
// From entry 2 on the words end in "os", which lets spanishGroup form the feminine by swapping the
// last two letters.
constexpr std::array<const char*, 10> spanishHundreds = { "",
    "ciento",
    "doscientos",
    "trescientos",
    "cuatrocientos",
    "quinientos",
    "seiscientos",
    "setecientos",
    "ochocientos",
    "novecientos" };
// Each step is a million times the one before, so thousands of millions stay inside a group: 10^9
// is "mil millones".
constexpr std::array<Scale, 3> spanishScales
    = { { { "millón", "millones" }, { "billón", "billones" }, { "trillón", "trillones" } } };

// The forms a last "uno" takes: counting "uno", before a masculine noun or a
// large unit "un" ("veintiún"), before a feminine noun "una".
enum class SpanishOne {
    counting,
    shortened,
    feminine,
};

// Builds the counting form first and then reshapes a final "uno". The table runs to 29 because
// those are single words; from 30 on, tens and unit are joined by "y".
QString spanishBelowHundred(unsigned n, SpanishOne one)
{
    QString words;
    if (n < 30) {
        words = utf8(spanishSmall[n]);
    } else {
        words = utf8(spanishTens[n / 10]);
        if (n % 10 != 0)
            words += QStringLiteral(" y ") + utf8(spanishSmall[n % 10]);
    }
    // 11 is "once" and has no "uno" to change, so it must be kept out although its last digit is
    // 1.
    if (n % 10 == 1 && n != 11) {
        if (one == SpanishOne::feminine) {
            words = words.chopped(1) + u'a';
        } else if (one == SpanishOne::shortened) {
            // 21 needs a written accent once shortened, so cutting a letter is not enough there;
            // 31 simply becomes "treinta y un".
            words = n == 21 ? QStringLiteral("veintiún") : words.chopped(1);
        }
    }
    return words;
}

QString spanishGroup(unsigned n, SpanishOne one, bool feminineHundreds)
{
    const unsigned hundreds = n / 100;
    const unsigned rest = n % 100;
    if (hundreds == 0)
        return spanishBelowHundred(rest, one);
    // Exactly 100 is "cien"; the table's "ciento" serves 101 to 199.
    if (n == 100)
        return QStringLiteral("cien");
    QString words = utf8(spanishHundreds[hundreds]);
    // "doscientos" becomes "doscientas"; "ciento" does not vary and is left alone.
    if (feminineHundreds && hundreds > 1)
        words = words.chopped(2) + QStringLiteral("as");
    return rest == 0 ? words : words + u' ' + spanishBelowHundred(rest, one);
}

// 1 ... 999999.
QString spanishMillionGroup(unsigned n, SpanishOne one, bool feminine)
{
    QStringList parts;
    const unsigned thousandsCount = n / 1000;
    // A single thousand is plain "mil", without a "un" before it.
    if (thousandsCount == 1) {
        parts << QStringLiteral("mil");
    } else if (thousandsCount > 1) {
        // The count stands before "mil", so its last one is shortened whatever the caller asked
        // for: 21000 is "veintiún mil". Hundreds still agree with the noun: "doscientas mil".
        parts << spanishGroup(thousandsCount, SpanishOne::shortened, feminine) + QStringLiteral(" mil");
    }
    if (n % 1000 != 0)
        parts << spanishGroup(n % 1000, one, feminine);
    return parts.join(u' ');
}

// --- Italian

constexpr std::array<const char*, 20> italianSmall = { "zero",
    "uno",
    "due",
    "tre",
    "quattro",
    "cinque",
    "sei",
    "sette",
    "otto",
    "nove",
    "dieci",
    "undici",
    "dodici",
    "tredici",
    "quattordici",
    "quindici",
    "sedici",
    "diciassette",
    "diciotto",
    "diciannove" };
constexpr std::array<const char*, 10> italianTens
    = { "", "", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta", "ottanta", "novanta" };
// Same steps as the French table: entry 0 is 10^6, entry 4 is 10^18.
constexpr std::array<Scale, 5> italianScales = { { { "milione", "milioni" },
    { "miliardo", "miliardi" },
    { "bilione", "bilioni" },
    { "biliardo", "biliardi" },
    { "trilione", "trilioni" } } };

QString italianBelowHundred(unsigned n)
{
    if (n < 20)
        return utf8(italianSmall[n]);
    const unsigned unit = n % 10;
    QString tens = utf8(italianTens[n / 10]);
    if (unit == 0)
        return tens;
    // "ventuno", "trentotto": the tens lose their vowel before uno and otto
    if (unit == 1 || unit == 8)
        tens.chop(1);
    return tens + utf8(italianSmall[unit]);
}

// Spells 1 ... 999 as one word without spaces, so vowels that meet are settled here and in
// italianBelowHundred.
QString italianGroup(unsigned n)
{
    const unsigned hundreds = n / 100;
    const unsigned rest = n % 100;
    if (hundreds == 0)
        return italianBelowHundred(rest);
    QString words = hundreds == 1 ? QStringLiteral("cento") : utf8(italianSmall[hundreds]) + QStringLiteral("cento");
    if (rest == 0)
        return words;
    const QString tail = italianBelowHundred(rest);
    // "centotto", "centottanta"
    if (tail.startsWith(u'o'))
        words.chop(1);
    return words + tail;
}

// --- Portuguese (of Portugal)

constexpr std::array<const char*, 20> portugueseSmall = { "zero",
    "um",
    "dois",
    "três",
    "quatro",
    "cinco",
    "seis",
    "sete",
    "oito",
    "nove",
    "dez",
    "onze",
    "doze",
    "treze",
    "catorze",
    "quinze",
    "dezasseis",
    "dezassete",
    "dezoito",
    "dezanove" };
constexpr std::array<const char*, 10> portugueseTens
    = { "", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa" };
constexpr std::array<const char*, 10> portugueseHundreds = { "",
    "cento",
    "duzentos",
    "trezentos",
    "quatrocentos",
    "quinhentos",
    "seiscentos",
    "setecentos",
    "oitocentos",
    "novecentos" };
constexpr std::array<Scale, 3> portugueseScales
    = { { { "milhão", "milhões" }, { "bilião", "biliões" }, { "trilião", "triliões" } } };

// Takes 1 ... 19 as well as a bare unit. Only one and two have feminine forms.
QString portugueseUnit(unsigned n, bool feminine)
{
    if (feminine && n == 1)
        return QStringLiteral("uma");
    if (feminine && n == 2)
        return QStringLiteral("duas");
    return utf8(portugueseSmall[n]);
}

// Spells 1 ... 999 with every part joined by "e": 231 is "duzentos e trinta e um". Exactly 100 is
// "cem", while "cento" needs something after it.
QString portugueseGroup(unsigned n, bool feminine)
{
    const unsigned hundreds = n / 100;
    const unsigned rest = n % 100;
    QStringList parts;
    if (n == 100)
        return QStringLiteral("cem");
    if (hundreds > 0) {
        QString word = utf8(portugueseHundreds[hundreds]);
        if (feminine && hundreds > 1)
            word = word.chopped(2) + QStringLiteral("as");
        parts << word;
    }
    if (rest >= 20) {
        parts << utf8(portugueseTens[rest / 10]);
        if (rest % 10 != 0)
            parts << portugueseUnit(rest % 10, feminine);
    } else if (rest > 0) {
        parts << portugueseUnit(rest, feminine);
    }
    return parts.join(QStringLiteral(" e "));
}

// "e" joins a last part below a hundred or of whole hundreds ("mil e cem",
// "um milhão e vinte"); a space joins the others ("mil duzentos e trinta").
QString portugueseJoin(const QString& head, unsigned tail, const QString& tailWords)
{
    // With nothing spelled before it, the tail must not start with a joining word.
    if (head.isEmpty())
        return tailWords;
    return head + (tail < 100 || tail % 100 == 0 ? QStringLiteral(" e ") : QStringLiteral(" ")) + tailWords;
}

QString portugueseMillionGroup(unsigned n, bool feminine)
{
    const unsigned thousandsCount = n / 1000;
    QString head;
    if (thousandsCount == 1) {
        head = QStringLiteral("mil");
    } else if (thousandsCount > 1) {
        // Here the thousands agree in full with the noun, so a feminine 2000 is "duas mil".
        head = portugueseGroup(thousandsCount, feminine) + QStringLiteral(" mil");
    }
    const unsigned rest = n % 1000;
    return rest == 0 ? head : portugueseJoin(head, rest, portugueseGroup(rest, feminine));
}

} // namespace

namespace SpelledNumberLanguages
{

QString french(quint64 n, Agreement agreement)
{
    const auto groups = thousands(n);
    QStringList parts;
    // Groups 0 and 1 are handled after the loop because "mille" has no plural and no "un" before
    // it. Stopping at 2 also keeps the unsigned i from wrapping.
    for (size_t i = groups.size() - 1; i >= 2; --i) {
        const unsigned count = groups[i];
        if (count == 0)
            continue;
        const Scale& scale = frenchScales[i - 2];
        // The names of large units are nouns, so the plural endings stay before them:
        // "quatre-vingts millions", unlike "quatre-vingt mille" below.
        parts << (count == 1 ? QString(QStringLiteral("un ") + utf8(scale.one))
                             : frenchGroup(count, true) + u' ' + utf8(scale.many));
    }
    if (groups[1] != 0)
        parts << (groups[1] == 1 ? QStringLiteral("mille") : frenchGroup(groups[1], false) + QStringLiteral(" mille"));
    if (groups[0] != 0)
        parts << frenchGroup(groups[0], true);
    QString words = parts.join(u' ');
    // "une heure", "vingt et une heures"
    if (agreement == Agreement::feminine && words.endsWith(QLatin1String("un")))
        words += u'e';
    return words;
}

QString spanish(quint64 n, Agreement agreement)
{
    const auto groups = millions(n);
    QStringList parts;
    for (size_t i = groups.size() - 1; i >= 1; --i) {
        const unsigned count = groups[i];
        if (count == 0)
            continue;
        const Scale& scale = spanishScales[i - 1];
        // The large units are masculine, so their count ignores the agreement asked for: 21
        // million is "veintiún millones".
        parts << (count == 1 ? QString(QStringLiteral("un ") + utf8(scale.one))
                             : spanishMillionGroup(count, SpanishOne::shortened, false) + u' ' + utf8(scale.many));
    }
    if (groups[0] != 0) {
        // Any agreement other than feminine or none means a noun follows, which shortens the last
        // "uno".
        const SpanishOne one = agreement == Agreement::feminine ? SpanishOne::feminine
            : agreement == Agreement::none                      ? SpanishOne::counting
                                                                : SpanishOne::shortened;
        parts << spanishMillionGroup(groups[0], one, agreement == Agreement::feminine);
    }
    return parts.join(u' ');
}

QString italian(quint64 n, Agreement agreement)
{
    // Agreement matters only for a lone 1; without it the number falls through to the table's
    // "uno". 21 stays "ventuno" in each case.
    if (n == 1 && agreement == Agreement::feminine)
        return QStringLiteral("una");
    if (n == 1 && agreement != Agreement::none)
        return QStringLiteral("un");
    const auto groups = thousands(n);
    QStringList parts;
    for (size_t i = groups.size() - 1; i >= 2; --i) {
        const unsigned count = groups[i];
        if (count == 0)
            continue;
        const Scale& scale = italianScales[i - 2];
        parts << (count == 1 ? QString(QStringLiteral("un ") + utf8(scale.one))
                             : italianGroup(count) + u' ' + utf8(scale.many));
    }
    // Thousands and the last group are written as one word, so they are collected apart from the
    // spaced large units: 2023 gives "duemila" and then "ventitre".
    QString below;
    if (groups[1] != 0)
        below = groups[1] == 1 ? QStringLiteral("mille") : italianGroup(groups[1]) + QStringLiteral("mila");
    if (groups[0] != 0)
        below += italianGroup(groups[0]);
    // "ventitré", "centotré", "milletré"
    if (below.endsWith(QLatin1String("tre")) && below != QLatin1String("tre"))
        below = below.chopped(1) + QStringLiteral("é");
    if (!below.isEmpty())
        parts << below;
    return parts.join(u' ');
}

QString portuguese(quint64 n, Agreement agreement)
{
    const auto groups = millions(n);
    QString words;
    for (size_t i = groups.size() - 1; i >= 1; --i) {
        const unsigned count = groups[i];
        if (count == 0)
            continue;
        const Scale& scale = portugueseScales[i - 1];
        // "milhão" and the larger units are masculine, so their count is spelled with feminine
        // off: "dois milhões" even before a feminine noun.
        const QString part = count == 1 ? QString(QStringLiteral("um ") + utf8(scale.one))
                                        : portugueseMillionGroup(count, false) + u' ' + utf8(scale.many);
        words = words.isEmpty() ? part : words + u' ' + part;
    }
    if (groups[0] != 0) {
        const QString last = portugueseMillionGroup(groups[0], agreement == Agreement::feminine);
        // words is still empty for numbers below a million, and portugueseJoin then returns the
        // last group alone.
        words = portugueseJoin(words, groups[0], last);
    }
    return words;
}

} // namespace SpelledNumberLanguages
