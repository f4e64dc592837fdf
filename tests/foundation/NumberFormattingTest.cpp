// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QLocale>

#include "foundation/text/NumberFormatting.h"

namespace
{

// Formatting in a fixed locale; each test runs in a process of its own.
class NumberFormatting : public ::testing::Test
{
protected:
    // The default locale is global to the process, so it is set before each test; several tests
    // switch to German halfway to see which functions follow it.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

// Minimum and maximum count the decimals after scaling by 100: 0.5 with 1 and 2 prints "50.0%",
// and 0.1234 fills both places as "12.34%". Rounding works on the decimal value, with ties to
// even: 12.5 gives 12 and 13.5 gives 14. NaN gives an empty text.
TEST_F(NumberFormatting, Percent)
{
    const struct {
        double value;
        int minimum;
        int maximum;
        const char* expected;
    } cases[] = {
        { 0.5, 0, 1, "50%" },
        { 0.1234, 1, 2, "12.34%" },
        { 0.5, 1, 2, "50.0%" },
        { 0, 0, 2, "0%" },
        { 0.001234, 0, 2, "0.12%" },
        { 0.125, 0, 0, "12%" }, // ties to even, in decimal
        { 0.135, 0, 0, "14%" },
        { 0.1235, 0, 1, "12.4%" }, // 12.35 as written, not as its binary double 12.3499...
        { 1, 2, 0, "100.00%" }, // a minimum above the maximum raises the maximum
        { -0.5, 0, 0, "-50%" },
        { 0.9999, 0, 1, "100%" },
        { 12.345, 0, 1, "1,234.5%" }, // no integer digit is lost
        { std::nan(""), 0, 1, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberExt::asPercent(c.value, c.minimum, c.maximum).toStdString(), c.expected);
    }
    // With a single count the number is the maximum, and at least one decimal is kept.
    EXPECT_EQ(NumberExt::asPercent(0.5F, 2), QStringLiteral("50.0%"));
    EXPECT_EQ(NumberExt::asPercent(0.1234F, 2), QStringLiteral("12.34%"));

    // The percentage keeps its "en_US" form in every locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(NumberExt::asPercent(12.345, 0, 2), QStringLiteral("1,234.5%"));
}

TEST_F(NumberFormatting, FixedDecimalsAndRounding)
{
    // Set first to show that these formats ignore the locale: the point remains and thousands are
    // not grouped.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(NumberExt::formatToString0f(1234.5678), QStringLiteral("1235"));
    EXPECT_EQ(NumberExt::formatToString1f(1234.5678), QStringLiteral("1234.6"));
    EXPECT_EQ(NumberExt::formatToString2f(1234.5678), QStringLiteral("1234.57"));
    EXPECT_EQ(NumberExt::formatToString1f(0.3F), QStringLiteral("0.3"));

    // Halves go away from zero here, on both sides of it: 2.25 to 2.3 and -2.25 to -2.3. A
    // negative place count rounds left of the point, so 15 at -1 becomes 20.
    EXPECT_DOUBLE_EQ(NumberExt::rounded(2.25, 1), 2.3);
    EXPECT_DOUBLE_EQ(NumberExt::rounded(-2.25, 1), -2.3);
    EXPECT_DOUBLE_EQ(NumberExt::rounded(1234.5678, 2), 1234.57);
    EXPECT_DOUBLE_EQ(NumberExt::rounded(15.0, -1), 20.0);
    EXPECT_FLOAT_EQ(NumberExt::rounded(2.25F, 1), 2.3F);

    // Unlike rounded, toInt sends ties to the even neighbour: 2.5 to 2, 3.5 to 4. The range is
    // lopsided: -2^63 is the smallest qint64 and fits, while 2^63 is one past the largest and
    // yields nullopt, as NaN and infinity do.
    const struct {
        double value;
        std::optional<qint64> expected;
    } cases[] = {
        { 2.5, 2 },
        { 3.5, 4 },
        { -2.5, -2 },
        { -0.4, 0 },
        { -0x1p63, std::numeric_limits<qint64>::min() },
        { 0x1p63, std::nullopt },
        { std::nan(""), std::nullopt },
        { std::numeric_limits<double>::infinity(), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberExt::toInt(c.value), c.expected);
    }
}

// The text keeps the short form of a number: 1.1 prints as "1.1" although its double is slightly
// larger. Decimals end at the sixteenth place, so 1e-20 shrinks to "0".
TEST_F(NumberFormatting, TrailingZerosAndDigits)
{
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        { 1.5, "1.5" },
        { 3.0, "3" },
        { 0.1, "0.1" },
        { 1.1, "1.1" },
        { 1234567.25, "1234567.25" },
        { -0.5, "-0.5" },
        { 1e-20, "0" },
        { 0.1234567890123456789, "0.1234567890123457" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberExt::removeZerosFromEnd(c.value).toStdString(), c.expected);
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // This function does follow the default locale, hence the decimal comma, yet it adds no
    // grouping.
    EXPECT_EQ(NumberExt::removeZerosFromEnd(1234.5), QStringLiteral("1234,5"));

    const struct {
        qint64 value;
        int digits;
    } digitCases[] = {
        { 0, 1 },
        { 9, 1 },
        { 10, 2 },
        { 99999999, 8 },
        { 100000000, 9 },
        { 1000000000000000, 16 },
        { 1000000000000000000, 19 },
        { std::numeric_limits<qint64>::max(), 19 },
        { -123, 3 },
        { std::numeric_limits<qint64>::min(), 19 },
    };
    for (const auto& c : digitCases) {
        SCOPED_TRACE(c.value);
        // The sign is not counted and zero has one digit. The minimum qint64 is the delicate case,
        // since its magnitude does not fit in a qint64 and plain negation would overflow.
        EXPECT_EQ(NumberExt::digitCount(c.value), c.digits);
    }
}

// Units step by 1000. KB shows no decimals, MB up to one and larger units up to two, with trailing
// zeros dropped. Ties go to even: 2500 is 2.5 and prints "2 KB", 1250000 prints "1.2 MB". The unit
// is settled after rounding, so 999999 becomes "1 MB" and not "1000 KB".
TEST_F(NumberFormatting, FileSizes)
{
    const struct {
        qint64 bytes;
        const char* expected;
    } cases[] = {
        { 0, "Zero KB" },
        { 1, "1 byte" },
        { 999, "999 bytes" },
        { 1000, "1 KB" },
        { 1500, "2 KB" },
        { 2500, "2 KB" },
        { 999499, "999 KB" },
        { 999999, "1 MB" },
        { 1500000, "1.5 MB" },
        { 1250000, "1.2 MB" },
        { 1234567890, "1.23 GB" },
        { 5000000000000, "5 TB" },
        { std::numeric_limits<qint64>::max(), "9.22 EB" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(NumberExt::fileSizeStr(c.bytes).toStdString(), c.expected);
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(NumberExt::fileSizeStr(1500000), QStringLiteral("1,5 MB"));
}
