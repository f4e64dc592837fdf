// SPDX-License-Identifier: GPL-3.0-or-later
// Turkish, Indonesian, Japanese, Chinese, Korean, Thai and Vietnamese
// numbers in words.
#include "foundation/text/SpelledNumberLanguages.h"

#include <array>

#include <QStringList>

namespace
{

using Agreement = SpelledNumber::Agreement;
using SpelledNumberLanguages::myriads;
using SpelledNumberLanguages::thousands;
using SpelledNumberLanguages::utf8;

// --- Turkish: words apart, "yüz" and "bin" without "bir".

constexpr std::array<const char*, 10> turkishUnits
    = { "", "bir", "iki", "üç", "dört", "beş", "altı", "yedi", "sekiz", "dokuz" };
constexpr std::array<const char*, 10> turkishTens
    = { "", "on", "yirmi", "otuz", "kırk", "elli", "altmış", "yetmiş", "seksen", "doksan" };
constexpr std::array<const char*, 7> turkishScales
    = { "", "bin", "milyon", "milyar", "trilyon", "katrilyon", "kentilyon" };

QStringList turkishGroup(unsigned n)
{
    QStringList parts;
    if (n >= 100)
        parts << (n / 100 == 1 ? QStringLiteral("yüz") : utf8(turkishUnits[n / 100]) + QStringLiteral(" yüz"));
    if (n % 100 >= 10)
        parts << utf8(turkishTens[n % 100 / 10]);
    if (n % 10 != 0)
        parts << utf8(turkishUnits[n % 10]);
    return parts;
}

// --- Indonesian: "sebelas", "seratus", "seribu" for one ten-one, hundred
// and thousand.

constexpr std::array<const char*, 10> indonesianUnits
    = { "", "satu", "dua", "tiga", "empat", "lima", "enam", "tujuh", "delapan", "sembilan" };
constexpr std::array<const char*, 7> indonesianScales
    = { "", "ribu", "juta", "miliar", "triliun", "kuadriliun", "kuintiliun" };

QStringList indonesianGroup(unsigned n)
{
    QStringList parts;
    if (n >= 100)
        parts << (n / 100 == 1 ? QStringLiteral("seratus") : utf8(indonesianUnits[n / 100]) + QStringLiteral(" ratus"));
    const unsigned rest = n % 100;
    if (rest == 10) {
        parts << QStringLiteral("sepuluh");
    } else if (rest == 11) {
        parts << QStringLiteral("sebelas");
    } else if (rest > 11 && rest < 20) {
        parts << utf8(indonesianUnits[rest % 10]) + QStringLiteral(" belas");
    } else {
        if (rest >= 20)
            parts << utf8(indonesianUnits[rest / 10]) + QStringLiteral(" puluh");
        if (rest % 10 != 0)
            parts << utf8(indonesianUnits[rest % 10]);
    }
    return parts;
}

// --- Japanese and Chinese: digits with 十, 百, 千 in groups of four, then
// the group's unit (万, 億 ...).

struct Ideographs {
    std::array<const char*, 10> digits;
    std::array<const char*, 4> places; // "", 十, 百, 千
    std::array<const char*, 5> myriads; // "", 万, 億 ...
};

constexpr Ideographs japaneseIdeographs = { { "", "一", "二", "三", "四", "五", "六", "七", "八", "九" },
    { "", "十", "百", "千" },
    { "", "万", "億", "兆", "京" } };
constexpr Ideographs simplifiedIdeographs = { { "零", "一", "二", "三", "四", "五", "六", "七", "八", "九" },
    { "", "十", "百", "千" },
    { "", "万", "亿", "万亿", "亿亿" } };
constexpr Ideographs traditionalIdeographs = { { "零", "一", "二", "三", "四", "五", "六", "七", "八", "九" },
    { "", "十", "百", "千" },
    { "", "萬", "億", "兆", "京" } };

// Japanese leaves out a one before 十, 百 and 千 and skips zeros; Chinese
// keeps the one before 百 and 千 (and before 十 except at the start) and
// says 零 once for each run of zeros between digits.
QString ideographic(quint64 n, const Ideographs& words, bool chinese)
{
    const auto groups = myriads(n);
    QString text;
    bool zeroPending = false;
    for (size_t g = groups.size(); g-- > 0;) {
        const unsigned group = groups[g];
        if (group == 0) {
            zeroPending = !text.isEmpty();
            continue;
        }
        const std::array<unsigned, 4> digits = { group % 10, group / 10 % 10, group / 100 % 10, group / 1000 };
        for (size_t p = digits.size(); p-- > 0;) {
            const unsigned digit = digits[p];
            if (digit == 0) {
                zeroPending = zeroPending || !text.isEmpty();
                continue;
            }
            if (chinese && zeroPending)
                text += utf8(words.digits[0]);
            zeroPending = false;
            const bool dropOne = digit == 1 && p > 0 && (!chinese || (p == 1 && text.isEmpty()));
            if (!dropOne)
                text += utf8(words.digits[digit]);
            text += utf8(words.places[p]);
        }
        text += utf8(words.myriads[g]);
    }
    return text;
}

// --- Korean: Sino-Korean digits, counted in ten-thousands, a space between
// the groups; no one before 십, 백, 천 and a leading 만. Hours are counted
// with the native numbers up to 99 ("한 시간", "스물두 시간").

constexpr std::array<const char*, 10> koreanDigits = { "", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구" };
constexpr std::array<const char*, 4> koreanPlaces = { "", "십", "백", "천" };
constexpr std::array<const char*, 5> koreanMyriads = { "", "만", "억", "조", "경" };
constexpr std::array<const char*, 10> koreanNativeUnits
    = { "", "한", "두", "세", "네", "다섯", "여섯", "일곱", "여덟", "아홉" };
constexpr std::array<const char*, 10> koreanNativeTens
    = { "", "열", "스물", "서른", "마흔", "쉰", "예순", "일흔", "여든", "아흔" };

QString koreanNative(unsigned n)
{
    if (n == 20)
        return QStringLiteral("스무");
    return utf8(koreanNativeTens[n / 10]) + utf8(koreanNativeUnits[n % 10]);
}

// --- Thai: places up to แสน, then ล้าน repeated; เอ็ด for a last one after
// higher digits, ยี่สิบ for twenty, สิบ alone for ten.

constexpr std::array<const char*, 10> thaiDigits = { "", "หนึ่ง", "สอง", "สาม", "สี่", "ห้า", "หก", "เจ็ด", "แปด", "เก้า" };
constexpr std::array<const char*, 6> thaiPlaces = { "", "สิบ", "ร้อย", "พัน", "หมื่น", "แสน" };

QString thaiBelowMillion(unsigned n)
{
    QString text;
    unsigned place = 0;
    std::array<unsigned, 6> digits {};
    for (unsigned& digit : digits) {
        digit = n % 10;
        n /= 10;
    }
    for (place = digits.size(); place-- > 0;) {
        const unsigned digit = digits[place];
        if (digit == 0)
            continue;
        if (place == 1 && digit == 1) {
            text += QStringLiteral("สิบ");
        } else if (place == 1 && digit == 2) {
            text += QStringLiteral("ยี่สิบ");
        } else if (place == 0 && digit == 1 && !text.isEmpty()) {
            text += QStringLiteral("เอ็ด");
        } else {
            text += utf8(thaiDigits[digit]) + utf8(thaiPlaces[place]);
        }
    }
    return text;
}

// --- Vietnamese: groups of three with nghìn, triệu, tỷ; "mười" for ten,
// "mốt", "tư", "lăm" after a tens digit, "linh" for a zero tens digit and
// "không trăm" for a zero hundreds digit after a higher group.

constexpr std::array<const char*, 10> vietnameseDigits
    = { "không", "một", "hai", "ba", "bốn", "năm", "sáu", "bảy", "tám", "chín" };
constexpr std::array<const char*, 7> vietnameseScales = { "", "nghìn", "triệu", "tỷ", "nghìn tỷ", "triệu tỷ", "tỷ tỷ" };

QStringList vietnameseGroup(unsigned n, bool afterHigher)
{
    QStringList parts;
    const unsigned hundreds = n / 100;
    const unsigned tens = n % 100 / 10;
    const unsigned units = n % 10;
    if (hundreds != 0 || afterHigher)
        parts << utf8(vietnameseDigits[hundreds]) + QStringLiteral(" trăm");
    if (tens == 0) {
        if (units != 0) {
            if (!parts.isEmpty())
                parts << QStringLiteral("linh");
            parts << utf8(vietnameseDigits[units]);
        }
        return parts;
    }
    parts << (tens == 1 ? QStringLiteral("mười") : utf8(vietnameseDigits[tens]) + QStringLiteral(" mươi"));
    if (units == 1 && tens > 1) {
        parts << QStringLiteral("mốt");
    } else if (units == 4 && tens > 1) {
        parts << QStringLiteral("tư");
    } else if (units == 5) {
        parts << QStringLiteral("lăm");
    } else if (units != 0) {
        parts << utf8(vietnameseDigits[units]);
    }
    return parts;
}

} // namespace

namespace SpelledNumberLanguages
{

QString turkish(quint64 n)
{
    const auto groups = thousands(n);
    QStringList parts;
    for (size_t i = groups.size(); i-- > 0;) {
        if (groups[i] == 0)
            continue;
        if (i == 1 && groups[i] == 1) {
            parts << QStringLiteral("bin");
        } else {
            parts << turkishGroup(groups[i]);
            if (i > 0)
                parts << utf8(turkishScales[i]);
        }
    }
    return parts.join(u' ');
}

QString indonesian(quint64 n)
{
    const auto groups = thousands(n);
    QStringList parts;
    for (size_t i = groups.size(); i-- > 0;) {
        if (groups[i] == 0)
            continue;
        if (i == 1 && groups[i] == 1) {
            parts << QStringLiteral("seribu");
        } else {
            parts << indonesianGroup(groups[i]);
            if (i > 0)
                parts << utf8(indonesianScales[i]);
        }
    }
    return parts.join(u' ');
}

QString japanese(quint64 n) { return ideographic(n, japaneseIdeographs, false); }

QString chinese(quint64 n, bool traditional, Agreement agreement)
{
    // A counted two before a measure word: "两小时", "兩分鐘".
    if (n == 2 && agreement == Agreement::measure)
        return traditional ? QStringLiteral("兩") : QStringLiteral("两");
    return ideographic(n, traditional ? traditionalIdeographs : simplifiedIdeographs, true);
}

QString korean(quint64 n, Agreement agreement)
{
    if (agreement == Agreement::measure && n < 100)
        return koreanNative(static_cast<unsigned>(n));
    const auto groups = myriads(n);
    QStringList parts;
    for (size_t g = groups.size(); g-- > 0;) {
        const unsigned group = groups[g];
        if (group == 0)
            continue;
        QString text;
        if (!(g == 1 && group == 1)) {
            const std::array<unsigned, 4> digits = { group % 10, group / 10 % 10, group / 100 % 10, group / 1000 };
            for (size_t p = digits.size(); p-- > 0;) {
                if (digits[p] == 0)
                    continue;
                if (digits[p] != 1 || p == 0)
                    text += utf8(koreanDigits[digits[p]]);
                text += utf8(koreanPlaces[p]);
            }
        }
        parts << text + utf8(koreanMyriads[g]);
    }
    return parts.join(u' ');
}

QString thai(quint64 n)
{
    constexpr quint64 million = 1000000;
    if (n < million)
        return thaiBelowMillion(static_cast<unsigned>(n));
    const auto rest = static_cast<unsigned>(n % million);
    return thai(n / million) + QStringLiteral("ล้าน") + (rest == 0 ? QString() : thaiBelowMillion(rest));
}

QString vietnamese(quint64 n)
{
    const auto groups = thousands(n);
    QStringList parts;
    for (size_t i = groups.size(); i-- > 0;) {
        if (groups[i] == 0)
            continue;
        parts << vietnameseGroup(groups[i], !parts.isEmpty());
        if (i > 0)
            parts << utf8(vietnameseScales[i]);
    }
    return parts.join(u' ');
}

} // namespace SpelledNumberLanguages
