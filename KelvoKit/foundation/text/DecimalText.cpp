// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecimalText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

// Holds a number as a sign, a string of decimal digits and a power of ten, so that scaling and
// rounding work on exact decimal digits. 1500 is kept as "15" with exponent 2. Construction from
// these parts ends in normalize(), and rounded(), integerDigitCount() and text() rely on its
// result: no zeros at either end, and zero as empty digits with exponent 0 and no sign. Scaling
// and rounding return new values and leave the object unchanged.
DecimalText::DecimalText(bool negative, QByteArray digits, int exponent)
    : m_negative(negative)
    , m_digits(std::move(digits))
    , m_exponent(exponent)
{
    normalize();
}

DecimalText DecimalText::fromDouble(double value)
{
    // Scientific form of the shortest round trip: "d.ddde+XX".
    std::array<char, 64> buffer {};
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific);
    const QByteArray text(buffer.data(), result.ptr - buffer.data());
    const qsizetype e = text.indexOf('e');
    QByteArray digits = text.left(e);
    digits.replace(".", "");
    // Removing the point makes the digits a whole number, so the exponent drops by the count of
    // digits after it: 0.15 is "1.5e-01", which becomes "15" with -1 - 1 = -2.
    const int exponent = text.mid(e + 1).toInt() - static_cast<int>(digits.size() - 1);
    return { std::signbit(value), digits, exponent };
}

DecimalText DecimalText::fromInteger(qint64 value)
{
    // Negating in unsigned arithmetic also covers the lowest qint64, whose magnitude does not fit
    // in a qint64.
    const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    return { value < 0, QByteArray::number(magnitude), 0 };
}

DecimalText DecimalText::scaled(int power) const { return { m_negative, m_digits, m_exponent + power }; }

// Rounds ties to the even neighbour. For one fraction digit, 1.25 is "125" with exponent -2, so
// one digit drops: a lone "5" after an even 2 gives 1.2, while 1.35 gives 1.4.
DecimalText DecimalText::rounded(int fractionDigits) const
{
    const qsizetype drop = -fractionDigits - m_exponent;
    if (drop <= 0)
        return *this;
    const qsizetype keep = m_digits.size() - drop;
    // The value is below a tenth of the last kept place, so it becomes zero. With keep at 0 it can
    // still round up: 0.6 to no fraction digits gives 1, while 0.5 gives 0, as an empty kept part
    // counts as even.
    if (keep < 0)
        return { false, {}, 0 };
    QByteArray kept = m_digits.left(keep);
    const QByteArray dropped = m_digits.mid(keep);
    // The dropped digits end in a non-zero digit, so "5" followed by more
    // digits is above the half.
    const bool lastKeptOdd = !kept.isEmpty() && (kept.back() - '0') % 2 == 1;
    const bool up = dropped[0] > '5' || (dropped[0] == '5' && (dropped.size() > 1 || lastKeptOdd));
    if (up) {
        qsizetype i = kept.size() - 1;
        // Carries through trailing nines. If all were nines, or nothing was kept, a new leading 1
        // is needed: "999" becomes "1000".
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i < 0) {
            kept.prepend('1');
        } else {
            ++kept[i];
        }
    }
    return { m_negative, kept, -fractionDigits };
}

// 1500, kept as "15" with exponent 2, has 4. A value below 1 counts its single 0, so the result is
// at least 1.
int DecimalText::integerDigitCount() const { return std::max(1, static_cast<int>(m_digits.size()) + m_exponent); }

QString DecimalText::text(int minFractionDigits, const QLocale& locale, bool grouping) const
{
    QByteArray integer;
    QByteArray fraction;
    // The number of digits before the decimal point. For 0.05, "5" with exponent -2, it is -1,
    // which puts one zero in front of the 5 in the fraction.
    const qsizetype point = m_digits.size() + m_exponent;
    if (m_digits.isEmpty()) {
        integer = "0";
    } else if (m_exponent >= 0) {
        integer = m_digits + QByteArray(m_exponent, '0');
    } else if (point > 0) {
        integer = m_digits.left(point);
        fraction = m_digits.mid(point);
    } else {
        integer = "0";
        fraction = QByteArray(-point, '0') + m_digits;
    }
    if (fraction.size() < minFractionDigits)
        fraction += QByteArray(minFractionDigits - fraction.size(), '0');

    const auto digit = [&locale](char c) { return locale.toString(c - '0'); };
    QString out;
    if (m_negative && !m_digits.isEmpty())
        out += locale.negativeSign();
    for (qsizetype i = 0; i < integer.size(); ++i) {
        // Counts the digits from this one to the end, so 1234567 gets separators before the 2 and
        // the 5.
        const qsizetype left = integer.size() - i;
        if (grouping && i > 0 && left % 3 == 0)
            out += locale.groupSeparator();
        out += digit(integer[i]);
    }
    if (!fraction.isEmpty())
        out += locale.decimalPoint();
    for (const char c : fraction)
        out += digit(c);
    return out;
}

// Leading zeros carry no value and just go, while each trailing zero removed raises the exponent:
// "1500" with 0 becomes "15" with 2.
void DecimalText::normalize()
{
    qsizetype leading = 0;
    while (leading < m_digits.size() && m_digits[leading] == '0')
        ++leading;
    m_digits.remove(0, leading);
    while (!m_digits.isEmpty() && m_digits.back() == '0') {
        m_digits.chop(1);
        ++m_exponent;
    }
    // Gives zero a single form, so a negative value rounded to nothing keeps no minus sign.
    if (m_digits.isEmpty()) {
        m_negative = false;
        m_exponent = 0;
    }
}
