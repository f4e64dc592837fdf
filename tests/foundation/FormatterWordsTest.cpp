// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include "foundation/text/ByteCountText.h"
#include "foundation/text/FormatLanguage.h"
#include "foundation/text/NumberDurations.h"
#include "foundation/text/RelativeTimeText.h"
#include "foundation/text/SpelledNumber.h"

namespace
{

// Checks table by table that dates, byte counts, durations and numbers come out in the words,
// plural forms and digits of a given language. Each test walks a list of cases, traces the current
// one for the failure message and compares the result as UTF-8 text. Most formatters are handed a
// locale or language code directly, but the duration test has to change the default locale of the
// whole process. For that reason the fixture puts the C locale back after each test, so no case
// leaks its language into the next test.
class FormatterWords : public ::testing::Test
{
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST_F(FormatterWords, LocaleChoosesTheLanguage)
{
    // Region matters only for some languages: zh_TW and zh_HK both lead to the traditional script,
    // zh_CN to the simplified one, and pt_BR shares pt-PT. A language without words of its own,
    // here ru_RU, falls back to English, as does the C locale.
    const struct {
        const char* locale;
        const char* expected;
    } cases[] = {
        { "de_AT", "de" },
        { "zh_CN", "zh-Hans" },
        { "zh_TW", "zh-Hant" },
        { "zh_HK", "zh-Hant" },
        { "pt_BR", "pt-PT" },
        { "nb_NO", "nb" },
        { "ja_JP", "ja" },
        { "ru_RU", "en" },
        { "C", "en" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // The conversion to std::string makes this a comparison of contents; two char pointers
        // would be compared by address.
        EXPECT_EQ(FormatLanguage::of(QLocale(QString::fromLatin1(c.locale))).toStdString(), c.expected);
    }
}

TEST_F(FormatterWords, RelativeDatesTakeThePluralFormOfTheLanguage)
{
    // A fixed moment in UTC keeps the expected texts independent of the clock and time zone of the
    // machine, and makes each 86400 seconds exactly one day.
    const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);
    const struct {
        const char* locale;
        // Signed offset from now: negative lies in the past, and 0 takes the future wording. The
        // largest unit that fits is named and the rest dropped, so -800 days is 2 years and -14
        // days is 2 weeks.
        int seconds;
        // Slavic plurals follow the last digits, not just one against many: Polish has 2 and 22
        // "godziny" but 5 "godzin", and Ukrainian treats 21 as singular but not 11.
        const char* expected;
    } cases[] = {
        { "de_DE", -2 * 3600, "vor 2 Stunden" },
        { "de_DE", 86400, "in 1 Tag" },
        { "pl_PL", -2 * 3600, "2 godziny temu" },
        { "pl_PL", -5 * 3600, "5 godzin temu" },
        { "pl_PL", -22 * 3600, "22 godziny temu" },
        { "pl_PL", 60, "za 1 minutę" },
        { "uk_UA", -21 * 60, "21 хвилину тому" },
        { "uk_UA", -11 * 60, "11 хвилин тому" },
        { "uk_UA", -3 * 3600, "3 години тому" },
        { "fr_FR", 0, "dans 0 seconde" },
        { "fr_FR", -3 * 86400, "il y a 3 jours" },
        { "fi_FI", -400 * 86400, "1 vuosi sitten" },
        { "fi_FI", -800 * 86400, "2 vuotta sitten" },
        { "ja_JP", -3 * 86400, "3 日前" },
        { "zh_CN", 2 * 3600, "2小时后" },
        { "ko_KR", -3 * 86400, "3일 전" },
        { "th_TH", -3 * 86400, "3 วันที่แล้ว" },
        { "en_US", -14 * 86400, "2 weeks ago" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.seconds));
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(RelativeTimeText::phrase(now.addSecs(c.seconds), now, locale).toStdString(), c.expected);
    }
}

TEST_F(FormatterWords, ByteCountsInTheWordsAndNumbersOfTheLanguage)
{
    // Units are powers of 1000, and kilobytes are rounded to whole numbers while megabytes keep a
    // decimal: 1500 bytes is 1.5 and shows as 2, 1500000 shows as 1,5. Zero is given in kilobytes
    // rather than bytes, and German writes it as a word where Japanese keeps the digit.
    const struct {
        const char* locale;
        qint64 bytes;
        const char* expected;
    } cases[] = {
        { "de_DE", 0, "Null KB" },
        { "de_DE", 1500000, "1,5 MB" },
        { "fr_FR", 1, "1 octet" },
        { "fr_FR", 1500000, "1,5 Mo" },
        { "pl_PL", 2, "2 bajty" },
        { "pl_PL", 5, "5 bajtów" },
        { "uk_UA", 1500, "2 КБ" },
        { "ja_JP", 0, "0 KB" },
        { "ja_JP", 5, "5 バイト" },
        { "fi_FI", 1, "1 tavu" },
        { "sv_SE", 2000, "2 kB" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.bytes));
        EXPECT_EQ(ByteCountText::fileStyle(c.bytes, QLocale(QString::fromLatin1(c.locale))).toStdString(), c.expected);
    }
}

TEST_F(FormatterWords, DurationsNameTheirUnitsInTheLanguage)
{
    // 3723 seconds split into 1 hour, 2 minutes and 3 seconds. A unit that is zero is left out, so
    // 5 * 3600 + 1 names no minutes, yet a duration of 0 still names its seconds. Spelled-out
    // numbers agree with the gender of their unit, as in "una hora, un minuto".
    const struct {
        const char* locale;
        // A negative duration carries its sign on the first unit only: -65 becomes -1 minute, 5
        // seconds.
        double seconds;
        UnitsStyle style;
        const char* expected;
    } cases[] = {
        { "de_DE", 3723, UnitsStyle::full, "1 Stunde, 2 Minuten, 3 Sekunden" },
        { "de_DE", 3723, UnitsStyle::spellOut, "eine Stunde, zwei Minuten, drei Sekunden" },
        { "de_DE", 3723, UnitsStyle::abbreviated, "1 h 2 min 3 s" },
        { "pl_PL", 7322, UnitsStyle::full, "2 godziny, 2 minuty, 2 sekundy" },
        { "pl_PL", 7322, UnitsStyle::spellOut, "dwie godziny, dwie minuty, dwie sekundy" },
        { "pl_PL", 5 * 3600 + 1, UnitsStyle::full, "5 godzin, 1 sekunda" },
        { "uk_UA", 3721, UnitsStyle::spellOut, "одна година, дві хвилини, одна секунда" },
        { "fr_FR", 3723, UnitsStyle::spellOut, "une heure, deux minutes, trois secondes" },
        { "es_ES", 3661, UnitsStyle::spellOut, "una hora, un minuto, un segundo" },
        { "nl_NL", 3661, UnitsStyle::spellOut, "één uur, één minuut, één seconde" },
        { "sv_SE", 3661, UnitsStyle::spellOut, "en timme, en minut, en sekund" },
        { "zh_CN", 3723, UnitsStyle::full, "1小时2分钟3秒" },
        { "zh_CN", 7322, UnitsStyle::spellOut, "两小时两分钟两秒" },
        { "ko_KR", 7322, UnitsStyle::spellOut, "두 시간 이분 이초" },
        { "ja_JP", 3723, UnitsStyle::full, "1 時間 2 分 3 秒" },
        { "ja_JP", 3723, UnitsStyle::abbreviated, "1時間2分3秒" },
        { "th_TH", 3723, UnitsStyle::full, "1 ชั่วโมง 2 นาที 3 วินาที" },
        { "th_TH", 3723, UnitsStyle::spellOut, "หนึ่งชั่วโมง สองนาที สามวินาที" },
        { "it_IT", 3661, UnitsStyle::spellOut, "un'ora, un minuto, un secondo" },
        { "it_IT", 7322, UnitsStyle::spellOut, "due ore, due minuti, due secondi" },
        { "de_DE", 0, UnitsStyle::spellOut, "null Sekunden" },
        { "de_DE", -65, UnitsStyle::short_, "-1 Min., 5 Sek." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.seconds));
        // asString takes no locale, so the language has to reach it through the process-wide
        // default, set before the call.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(NumberExt::asString(c.seconds, c.style).toStdString(), c.expected);
    }
}

TEST_F(FormatterWords, SpelledNumbers)
{
    using enum SpelledNumber::Agreement;
    // The codes have the form that LocaleChoosesTheLanguage expects from FormatLanguage::of, and
    // an unknown one such as "xx" is spelled in English. Many cases sit where a language breaks
    // its own pattern: Chinese 1005 has a single zero word for two empty places, and 10 drops the
    // leading "one" that 110 keeps.
    const struct {
        const char* language;
        qint64 value;
        // Picks the form that fits a following noun: Spanish 21 is "veintiún" before a masculine
        // one, and Ukrainian 21 ends in a feminine "one".
        SpelledNumber::Agreement agreement;
        const char* expected;
    } cases[] = {
        { "de", 21, none, "einundzwanzig" },
        { "de", 1234, none, "eintausendzweihundertvierunddreißig" },
        { "de", 2000000, none, "zwei Millionen" },
        { "de", -5, none, "minus fünf" },
        { "fr", 71, none, "soixante et onze" },
        { "fr", 80, none, "quatre-vingts" },
        { "fr", 201, none, "deux cent un" },
        { "es", 21, masculine, "veintiún" },
        { "es", 100, none, "cien" },
        { "it", 21, none, "ventuno" },
        { "it", 2000, none, "duemila" },
        { "pt-PT", 101, none, "cento e um" },
        { "nl", 21, none, "eenentwintig" },
        { "sv", 1000, none, "ettusen" },
        { "nb", 1005, none, "tusen og fem" },
        { "fi", 2000, none, "kaksituhatta" },
        { "tr", 1234, none, "bin iki yüz otuz dört" },
        { "id", 1234, none, "seribu dua ratus tiga puluh empat" },
        { "pl", 2000, none, "dwa tysiące" },
        { "pl", 5000, none, "pięć tysięcy" },
        { "uk", 21, feminine, "двадцять одна" },
        { "uk", 2000, none, "дві тисячі" },
        { "ja", 1234, none, "千二百三十四" },
        { "ja", 10000, none, "一万" },
        { "zh-Hans", 10, none, "十" },
        { "zh-Hans", 110, none, "一百一十" },
        { "zh-Hans", 1005, none, "一千零五" },
        { "zh-Hans", 100010, none, "十万零一十" },
        { "zh-Hans", -5, none, "负五" },
        { "zh-Hant", 20000, none, "二萬" },
        { "ko", 10000, none, "만" },
        { "ko", 12345, none, "만 이천삼백사십오" },
        { "ko", 22, measure, "스물두" },
        { "th", 11, none, "สิบเอ็ด" },
        { "th", 21, none, "ยี่สิบเอ็ด" },
        { "th", 101, none, "หนึ่งร้อยเอ็ด" },
        { "th", 2000000, none, "สองล้าน" },
        { "vi", 21, none, "hai mươi mốt" },
        { "vi", 15, none, "mười lăm" },
        { "vi", 1005, none, "một nghìn không trăm linh năm" },
        { "xx", 3, none, "three" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.value));
        // Latin-1 is enough for the codes, which are plain ASCII; the expected words are UTF-8,
        // which is also what toStdString produces.
        EXPECT_EQ(
            SpelledNumber::spell(QString::fromLatin1(c.language), c.value, c.agreement).toStdString(), c.expected);
    }
}
