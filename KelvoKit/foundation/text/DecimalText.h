// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

// A decimal number for display: exact scaling by powers of ten and rounding
// in decimal, so that a value such as 0.125 rounds as written, not as its
// nearest binary double. An immutable value.
class DecimalText final
{
public:
    // The shortest decimal form that reads back as value; value is finite.
    static DecimalText fromDouble(double value);
    static DecimalText fromInteger(qint64 value);

    // The value times 10^power.
    DecimalText scaled(int power) const;
    // The value rounded to at most fractionDigits digits after the point,
    // ties to the even neighbour.
    DecimalText rounded(int fractionDigits) const;
    // The number of digits before the point (1 for values below 1).
    int integerDigitCount() const;

    // The number in the locale's digits, decimal point and minus sign, with
    // at least minFractionDigits digits after the point and none of the
    // trailing zeros beyond; integer digits grouped in threes when asked.
    QString text(int minFractionDigits, const QLocale& locale, bool grouping) const;

private:
    DecimalText(bool negative, QByteArray digits, int exponent);
    void normalize();

    bool m_negative = false;
    QByteArray m_digits; // '0'-'9', no leading or trailing zeros; empty for zero
    int m_exponent = 0; // value = digits x 10^exponent
};
