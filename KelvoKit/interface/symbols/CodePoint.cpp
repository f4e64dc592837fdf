// SPDX-License-Identifier: GPL-3.0-or-later
#include "CodePoint.h"

#include <algorithm>

namespace CodePoint
{

// Converts in two steps, a strict digit check and then a numeric parse with a range check, so
// "f011" gives the single character U+F011.
std::optional<QString> fromHex(const QString& hex)
{
    const auto isHexDigit = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    // toUInt alone would also accept a "0x" prefix, a sign or surrounding blanks.
    if (hex.isEmpty() || !std::all_of(hex.begin(), hex.end(), isHexDigit))
        return std::nullopt;
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    // "110000" parses but lies above the limit, "d800" is a surrogate, and "100000000" overflows
    // 32 bits and clears ok.
    if (!ok || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    const auto scalar = char32_t(value);
    return QString::fromUcs4(&scalar, 1);
}

} // namespace CodePoint
