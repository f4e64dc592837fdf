// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteCountText.h"

#include <array>
#include <utility>

#include "foundation/text/DecimalText.h"
#include "foundation/text/FormatLanguage.h"
#include "foundation/text/PluralRules.h"

namespace
{

// Turns a byte count into text for a locale. FormatLanguage gives a language code, wordsOf() finds
// its row in a constant table, and fileStyle() then takes one of three routes: the zero text, a
// plural form for counts under 1000 in size, or a decimal unit. Unit values go through
// DecimalText's decimal digits rather than floating point, so rounding starts from the exact
// count.
constexpr std::array<int, 6> fractionDigits = { 0, 1, 2, 2, 2, 2 };

struct Words {
    const char* zero; // "%1" is the locale's zero, where the language writes a digit
    PluralForms bytes; // below 1000 bytes; a negative count takes the other form
    std::array<const char*, 6> units; // KB ... EB
};

constexpr std::array<const char*, 6> latinUnits = { "KB", "MB", "GB", "TB", "PB", "EB" };
constexpr std::array<const char*, 6> nordicUnits = { "kB", "MB", "GB", "TB", "PB", "EB" };

// The first row doubles as the fallback for languages not listed, so English has to stay first.
// The texts are UTF-8 and are decoded with fromUtf8().
const std::pair<const char*, Words> table[] = {
    { "en", { "Zero KB", { "%1 byte", {}, {}, "%1 bytes" }, latinUnits } },
    { "zh-Hans", { "%1 KB", { {}, {}, {}, "%1 字节" }, latinUnits } },
    { "zh-Hant", { "%1 KB", { {}, {}, {}, "%1 位元組" }, latinUnits } },
    { "ko", { "%1 KB", { {}, {}, {}, "%1바이트" }, latinUnits } },
    { "ja", { "%1 KB", { {}, {}, {}, "%1 バイト" }, latinUnits } },
    { "fr", { "Zéro Ko", { "%1 octet", {}, {}, "%1 octets" }, { "Ko", "Mo", "Go", "To", "Po", "Eo" } } },
    { "de", { "Null KB", { "%1 Byte", {}, {}, "%1 Byte" }, latinUnits } },
    { "es", { "Cero KB", { "%1 byte", {}, {}, "%1 bytes" }, latinUnits } },
    { "tr", { "Sıfır KB", { {}, {}, {}, "%1 bayt" }, latinUnits } },
    { "it", { "Zero KB", { {}, {}, {}, "%1 byte" }, latinUnits } },
    { "nl", { "Nul KB", { "%1 byte", {}, {}, "%1 bytes" }, latinUnits } },
    { "pt-PT", { "Zero KB", { "%1 byte", {}, {}, "%1 bytes" }, latinUnits } },
    { "pl", { "Zero KB", { "%1 bajt", "%1 bajty", "%1 bajtów", "%1 bajtów" }, latinUnits } },
    { "th", { "%1 KB", { {}, {}, {}, "%1 ไบต์" }, latinUnits } },
    { "uk",
        { "Нуль КБ", { "%1 байт", "%1 байти", "%1 байтів", "%1 байтів" }, { "КБ", "МБ", "ГБ", "ТБ", "ПБ", "ЕБ" } } },
    { "vi", { "%1 KB", { {}, {}, {}, "%1 byte" }, latinUnits } },
    { "sv", { "Noll kB", { {}, {}, {}, "%1 byte" }, nordicUnits } },
    { "fi", { "Nolla kt", { "%1 tavu", {}, {}, "%1 tavua" }, { "kt", "Mt", "Gt", "Tt", "Pt", "Et" } } },
    { "id", { "%1 KB", { {}, {}, {}, "%1 byte" }, latinUnits } },
    { "nb", { "Null kB", { {}, {}, {}, "%1 byte" }, nordicUnits } },
};

// The code has to match in full: "pt" does not find "pt-PT" and gets the English row. The
// reference stays valid because the table lives as long as the program.
const Words& wordsOf(const QString& language)
{
    for (const auto& [code, words] : table) {
        if (language == QLatin1String(code))
            return words;
    }
    return table[0].second;
}

} // namespace

namespace ByteCountText
{

QString fileStyle(qint64 bytes) { return fileStyle(bytes, QLocale()); }

QString fileStyle(qint64 bytes, const QLocale& locale)
{
    const QString language = FormatLanguage::of(locale);
    const Words& words = wordsOf(language);
    // Zero is handled before the plural forms because many languages spell it as a word and name
    // the kilobyte; only rows with "%1" receive a digit.
    if (bytes == 0) {
        const QString zero = QString::fromUtf8(words.zero);
        return zero.contains(QLatin1String("%1")) ? zero.arg(locale.toString(0)) : zero;
    }
    if (bytes > -1000 && bytes < 1000) {
        // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
        const PluralCategory category
            = bytes < 0 ? PluralCategory::other : PluralRules::category(language, static_cast<quint64>(bytes));
        return words.bytes.format(category, locale.toString(bytes));
    }
    const DecimalText exact = DecimalText::fromInteger(bytes);
    // Unit i stands for 1000 to the power i + 1 and pairs with fractionDigits[i]. 1500000 gives
    // 1500 at KB, four integer digits, so the loop goes on to MB and returns "1.5 MB" in English.
    // 999600 rounds to 1000 at KB and becomes "1 MB". The last unit is used whatever the size of
    // its number.
    for (size_t i = 0; i < words.units.size(); ++i) {
        const DecimalText value = exact.scaled(-3 * static_cast<int>(i + 1)).rounded(fractionDigits[i]);
        // A number that reaches 1000 after rounding moves to the next unit.
        if (value.integerDigitCount() > 3 && i + 1 < words.units.size())
            continue;
        return value.text(0, locale, true) + u' ' + QString::fromUtf8(words.units[i]);
    }
    return {};
}

} // namespace ByteCountText
