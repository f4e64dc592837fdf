// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <stdexcept>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include "foundation/identity/NanoID.h"
#include "foundation/identity/RandKit.h"
#include "foundation/identity/UIDKit.h"

namespace
{

// Checks random identifiers and numbers by their shape, range and spread, since the exact values
// cannot be predicted. The two helpers test a text against an alphabet or a pattern. The loops
// draw often enough that a correct generator practically cannot miss a value or a bound. The date
// stamp test brackets the calls between two clock readings instead of expecting a fixed time.
bool onlyFrom(const QString& id, QStringView alphabet)
{
    for (const QChar c : id) {
        if (!alphabet.contains(c))
            return false;
    }
    return true;
}

// A match anywhere in the text is enough, so callers anchor their patterns with ^ and $ to cover
// the whole of it.
bool matches(const QString& text, const char* pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

} // namespace

TEST(NanoID, AlphabetsAreTheClassesInOrder)
{
    EXPECT_EQ(NanoID::defaultAphabet.size(), 64);
    EXPECT_EQ(NanoID({ NanoIDAlphabet::numbers }, 8).alphabet(), QStringLiteral("1234567890"));
    EXPECT_EQ(
        NanoID({ NanoIDAlphabet::uppercasedAFLatinLetters, NanoIDAlphabet::lowercasedAFLatinLetters }, 1).alphabet(),
        QStringLiteral("ABCDEFabcdef"));
    // Overlapping classes are not de-duplicated.
    EXPECT_EQ(NanoID({ NanoIDAlphabet::urlSafe, NanoIDAlphabet::numbers }, 1).alphabet().size(), 74);
    // No characters are needed for a length of zero, so this is valid; the same empty list with
    // length 3 throws.
    EXPECT_EQ(NanoID({}, 0).newId(), QString());
}

TEST(NanoID, IdentifiersHaveTheirSizeAndAlphabet)
{
    const QString standard = NanoID::generate();
    EXPECT_EQ(standard.size(), NanoID::defaultSize);
    EXPECT_TRUE(onlyFrom(standard, NanoID::defaultAphabet));
    EXPECT_EQ(NanoID::generate(0), QString());
    EXPECT_EQ(NanoID::generate(5).size(), 5);

    const NanoID digits({ NanoIDAlphabet::numbers }, 8);
    const QString first = digits.newId();
    EXPECT_TRUE(matches(first, "^[0-9]{8}$")) << first.toStdString();
    // Two draws of 8 digits collide once in 10^8.
    EXPECT_NE(first, digits.newId());

    const QString hex = NanoID::generate({ NanoIDAlphabet::uppercasedAFLatinLetters, NanoIDAlphabet::numbers }, 200);
    EXPECT_TRUE(matches(hex, "^[A-F0-9]{200}$")) << hex.toStdString();
}

TEST(NanoID, SharedCharactersAreDrawnMoreOften)
{
    // 74 slots: each digit has two, each letter one (and "~", "_" one each).
    const QString id = NanoID::generate({ NanoIDAlphabet::urlSafe, NanoIDAlphabet::numbers }, 148000);
    // Each of the 74 slots is expected 148000 / 74 = 2000 times, which gives a digit 4000. The ten
    // digits fill 20 slots, leaving 64 different characters.
    std::map<QChar, int> counts;
    for (const QChar c : id)
        ++counts[c];
    EXPECT_EQ(counts.size(), 64U);
    for (const auto& [c, n] : counts) {
        SCOPED_TRACE(QString(c).toStdString());
        // Expected 4000 for a digit and 2000 otherwise; the bounds are more
        // than ten standard deviations away.
        if (c.isDigit()) {
            // The standard deviation is about 62 for a digit and 44 for the others, so margins of
            // 700 and 500 are both some eleven deviations wide.
            EXPECT_GT(n, 3300);
            EXPECT_LT(n, 4700);
        } else {
            EXPECT_GT(n, 1500);
            EXPECT_LT(n, 2500);
        }
    }
}

TEST(NanoID, InvalidArgumentsThrow)
{
    EXPECT_THROW(NanoID::generate(-1), std::invalid_argument);
    EXPECT_THROW(NanoID({ NanoIDAlphabet::numbers }, -1), std::invalid_argument);
    EXPECT_THROW(NanoID({}, 3), std::invalid_argument);
    EXPECT_THROW(NanoID::generate({}, 3), std::invalid_argument);
}

TEST(UIDKit, RandomIdentifiers)
{
    const struct {
        QString id;
        int size;
    } cases[] = { { UIDKit::uuid(), 10 }, { UIDKit::uuid20(), 20 }, { UIDKit::uuid30(), 30 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(c.id.size(), c.size);
        EXPECT_TRUE(matches(c.id, "^[a-z0-9]+$"));
    }
    EXPECT_NE(UIDKit::uuid20(), UIDKit::uuid20());
}

TEST(UIDKit, DateStampsInTheLocalTimeZone)
{
    qputenv("TZ", "Asia/Tokyo");
    // The C library rereads TZ here; changing the variable alone need not affect zone data it has
    // already loaded.
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The stamps are compared as text, which matches time order because each has 14 digits from
    // year down to second. Tokyo has no daylight saving time, so the local clock does not jump
    // back between the readings.
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString withTime = UIDKit::datetime10();
    const QString withDay = UIDKit::date10();
    const QString stampOnly = UIDKit::datetimeUuid();
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));

    EXPECT_TRUE(matches(withTime, "^[0-9]{14}-[a-z0-9]{10}$")) << withTime.toStdString();
    EXPECT_EQ(withTime.indexOf(u'-'), 14); // position 15 counting from 1
    EXPECT_TRUE(matches(withDay, "^[0-9]{8}-[a-z0-9]{10}$")) << withDay.toStdString();
    EXPECT_EQ(withDay.indexOf(u'-'), 8);
    EXPECT_TRUE(matches(stampOnly, "^[0-9]{14}$")) << stampOnly.toStdString();
    for (const QString& stamp : { withTime.left(14), stampOnly }) {
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
    }
    // Midnight may pass during the test, so the day may belong to either reading: with
    // 20240131235959 before and 20240201000000 after, both 20240131 and 20240201 are accepted.
    EXPECT_TRUE(before.startsWith(withDay.left(8)) || after.startsWith(withDay.left(8)));
}

TEST(RandKit, IntegersStayInTheirRange)
{
    // A limit of 0 is accepted and acts like 1, leaving one possible result for each function.
    for (const qint64 tiny : { 0, 1 }) {
        EXPECT_EQ(RandKit::getInt(tiny), 0);
        EXPECT_EQ(RandKit::getIntNoZero(tiny), 1);
        EXPECT_EQ(RandKit::getTimeInterval(tiny), 0.0);
    }
    // Indexed by the drawn value, 0 to 6. Slot 0 can be filled by getInt alone and slot 6 by
    // getIntNoZero alone, so the final loop proves that both outer ends are reached.
    bool seen[7] = {};
    for (int i = 0; i < 2000; ++i) {
        const qint64 below = RandKit::getInt(6);
        const qint64 upTo = RandKit::getIntNoZero(6);
        const double seconds = RandKit::getTimeInterval(6);
        // These have to be fatal checks: the values index seen below, and one out of range would
        // write past the array.
        ASSERT_TRUE(below >= 0 && below < 6) << below;
        ASSERT_TRUE(upTo >= 1 && upTo <= 6) << upTo;
        // An integer limit gives whole seconds: 3.0 survives the cast unchanged, 3.5 would not.
        ASSERT_TRUE(seconds >= 0 && seconds < 6 && seconds == static_cast<qint64>(seconds)) << seconds;
        seen[below] = true;
        seen[upTo] = true;
    }
    for (const bool s : seen)
        EXPECT_TRUE(s);
    // The largest limit accepted is 4294967295; one more, 1 << 32, throws below.
    EXPECT_LT(RandKit::getInt(qint64(0xFFFFFFFF)), qint64(0xFFFFFFFF));
    EXPECT_THROW(RandKit::getInt(-1), std::out_of_range);
    EXPECT_THROW(RandKit::getIntNoZero(qint64(1) << 32), std::out_of_range);
}

TEST(RandKit, DoublesStayInTheClosedRange)
{
    EXPECT_EQ(RandKit::getDouble(0), 0.0);
    EXPECT_EQ(RandKit::getTimeInterval(0.0), 0.0);
    // Each extreme starts at the opposite end of the range, so the first draw replaces it.
    double lowest = 2.5;
    double highest = 0;
    for (int i = 0; i < 2000; ++i) {
        const double d = RandKit::getDouble(2.5);
        const double t = RandKit::getTimeInterval(2.5);
        ASSERT_TRUE(d >= 0 && d <= 2.5) << d;
        ASSERT_TRUE(t >= 0 && t <= 2.5) << t;
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    // With an even spread, a draw lands below 0.1 with chance 0.1 / 2.5 = 4%; missing that 2000
    // times in a row has a chance of about 10^-35.
    EXPECT_LT(lowest, 0.1);
    EXPECT_GT(highest, 2.4);
    EXPECT_THROW(RandKit::getDouble(-1), std::invalid_argument);
    EXPECT_THROW(RandKit::getTimeInterval(std::nan("")), std::invalid_argument);
}
