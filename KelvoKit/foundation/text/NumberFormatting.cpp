// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberFormatting.h"

#include <algorithm>
#include <cmath>

#include <QLocale>

#include "foundation/text/ByteCountText.h"
#include "foundation/text/DecimalText.h"

namespace NumberExt
{

// Formats and rounds numbers along two paths. asPercent and removeZerosFromEnd go through
// DecimalText and round in decimal, while the printf texts and rounded work on the binary double.
// toInt and digitCount guard the edges of the 64-bit range.
QString asPercent(double value, int minimumFractionDigits, int maximumFractionDigits)
{
    if (!std::isfinite(value))
        return {};
    const int minimum = std::max(minimumFractionDigits, 0);
    const int maximum = std::max({ maximumFractionDigits, minimum, 0 });
    const QLocale enUS(QLocale::English, QLocale::UnitedStates);
    // Scaling shifts the decimal exponent: 0.125 becomes exactly 12.5 before rounding.
    return DecimalText::fromDouble(value).scaled(2).rounded(maximum).text(minimum, enUS, true) + u'%';
}

QString asPercent(float value, int maximumFractionDigits)
{
    return asPercent(static_cast<double>(value), 1, maximumFractionDigits);
}

QString formatToString0f(double value) { return QString::asprintf("%.0f", value); }

QString formatToString1f(double value) { return QString::asprintf("%.1f", value); }

QString formatToString2f(double value) { return QString::asprintf("%.2f", value); }

double rounded(double value, int toPlaces)
{
    const double scale = std::pow(10.0, toPlaces);
    // 1.25 to one place goes through 12.5 and 13 to 1.3.
    return std::round(value * scale) / scale;
}

float rounded(float value, int toPlaces) { return static_cast<float>(rounded(static_cast<double>(value), toPlaces)); }

std::optional<qint64> toInt(double value)
{
    const double whole = std::nearbyint(value);
    // The negated test also rejects NaN, which fails both comparisons. The upper bound is
    // exclusive because 2^63 itself does not fit.
    if (!(whole >= -0x1p63 && whole < 0x1p63))
        return std::nullopt;
    return static_cast<qint64>(whole);
}

QString removeZerosFromEnd(double value)
{
    if (!std::isfinite(value))
        return {};
    return DecimalText::fromDouble(value).rounded(16).text(0, QLocale(), false);
}

int digitCount(qint64 value)
{
    // Negating as unsigned keeps the lowest qint64 in range: its magnitude is 2^63, with 19
    // digits.
    quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    int count = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++count;
    }
    return count;
}

QString fileSizeStr(qint64 bytes) { return ByteCountText::fileStyle(bytes); }

} // namespace NumberExt
