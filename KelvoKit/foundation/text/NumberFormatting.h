// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

// Number formatting. Callable from any thread.
namespace NumberExt
{

// The value as a percentage in the fixed "en_US" form ("50%", "12.34%",
// "1,234.5%", every integer digit kept): at least minimumFractionDigits and at most
// max(minimumFractionDigits, maximumFractionDigits) fraction digits, ties to
// the even neighbour in decimal. "" for a value that is not finite.
QString asPercent(double value, int minimumFractionDigits, int maximumFractionDigits);
// As above with at least one fraction digit.
QString asPercent(float value, int maximumFractionDigits);
// A double with two arguments would silently take the float form.
QString asPercent(double value, int maximumFractionDigits) = delete;

// printf "%.0f", "%.1f", "%.2f": always "." whatever the locale. A float
// widens to double.
QString formatToString0f(double value);
QString formatToString1f(double value);
QString formatToString2f(double value);

// The value rounded to places decimal places, halves away from zero.
double rounded(double value, int toPlaces);
float rounded(float value, int toPlaces);

// The nearest whole number (halves to even) when it is a number within the
// 64-bit range; nothing otherwise.
std::optional<qint64> toInt(double value);

// The value in the user's locale with no grouping and no trailing zeros
// (at most 16 fraction digits): "1.5", "1,5", "3". "" for a value that is
// not finite.
QString removeZerosFromEnd(double value);

// The count of decimal digits of the value's magnitude: 1 for 0 to 9, 19
// for 10^18, 3 for -123.
int digitCount(qint64 value);

// The byte count as a file size: "Zero KB", "999 bytes", "1.5 MB".
QString fileSizeStr(qint64 bytes);

} // namespace NumberExt
