// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "foundation/text/Graphemes.h"
#include "foundation/text/StringLength.h"

namespace
{

// Characters of several code units each.
const QString thumb = QStringLiteral("👍🏽"); // emoji with a skin-tone modifier
// Three emoji of two UTF-16 units each and two joiners of one unit: eight units that count as one
// character.
const QString family = QStringLiteral("👨‍👩‍👧"); // joined emoji
const QString crlf = QStringLiteral("\r\n");
// Kept as two code points on purpose; the precomposed letter would be a single unit and test
// nothing about combining marks.
const QString eAcute = QStringLiteral("e\u0301"); // letter and combining mark

} // namespace

// Counts follow grapheme clusters, not UTF-16 units. CR LF is one cluster, so "a", CR LF, "b"
// gives 3. Regional indicators pair up from the left, so three of them give one flag and one
// leftover, which is 2.
TEST(StringLength, UserPerceivedCharacters)
{
    const struct {
        QString text;
        qsizetype count;
    } cases[] = {
        { QString(), 0 },
        { QStringLiteral("abc"), 3 },
        { QStringLiteral("a") + crlf + QStringLiteral("b"), 3 },
        { thumb + family + eAcute, 3 },
        { QStringLiteral("🇩🇪🇫🇷"), 2 },
        { QStringLiteral("🇩🇪🇫"), 2 },
        { QStringLiteral("日本語"), 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Graphemes::count(c.text), c.count);
    }
    // One character here means both indicators of the flag, four UTF-16 units; cutting by units
    // would split it.
    EXPECT_EQ(Graphemes::prefix(QStringLiteral("🇩🇪🇫🇷x"), 1), QStringLiteral("🇩🇪"));
    EXPECT_EQ(Graphemes::suffix(thumb + crlf, 1), crlf);
}

TEST(StringLength, Truncated)
{
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    const QString dots = QStringLiteral("...");
    // For the middle position the limit includes the dots: 10 minus 3 leaves 7, split as 4 in
    // front and 3 behind, with the odd one going to the front. Head and tail keep the full limit
    // of characters and add the dots on top, so 10 gives 13. A text no longer than the limit comes
    // back unchanged, and a middle limit below the length of the dots gives the dots alone.
    const struct {
        QString text;
        int limit;
        TruncationPosition position;
        const char* expected;
    } cases[] = {
        { twenty, 10, TruncationPosition::middle, "abcd...rst" },
        { twenty, 9, TruncationPosition::middle, "abc...rst" },
        { twenty, 10, TruncationPosition::head, "...klmnopqrst" },
        { twenty, 10, TruncationPosition::tail, "abcdefghij..." },
        { twenty, 20, TruncationPosition::middle, "abcdefghijklmnopqrst" },
        { twenty, 25, TruncationPosition::head, "abcdefghijklmnopqrst" },
        { twenty, 2, TruncationPosition::middle, "..." },
        { thumb + QStringLiteral("a") + crlf + QStringLiteral("bc"), 3, TruncationPosition::tail, "👍🏽a\r\n..." },
        { family + family + family + family + family + family,
            5,
            TruncationPosition::middle,
            "👨‍👩‍👧...👨‍👩‍👧" },
        { family + family + family + family + family, 4, TruncationPosition::middle, "👨‍👩‍👧..." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.limit));
        EXPECT_EQ(StringExt::truncated(c.text, c.limit, c.position, dots).toStdString(), c.expected);
    }
}

TEST(StringLength, TruncAndPadding)
{
    // Here the trailing text counts towards the length: 5 minus 3 dots keeps "ab". When the
    // trailing text alone fills the length, as five dots do, the text comes back whole even though
    // it is too long. An empty text gets no trailing text.
    const struct {
        QString text;
        int length;
        QString trailing;
        QString expected;
    } truncCases[] = {
        { QStringLiteral("abcdefgh"), 5, QStringLiteral("..."), QStringLiteral("ab...") },
        { QStringLiteral("abcdefgh"), 5, QStringLiteral("....."), QStringLiteral("abcdefgh") },
        { QStringLiteral("abcde"), 5, QStringLiteral("..."), QStringLiteral("abcde") },
        { QString(), 5, QStringLiteral("..."), QString() },
        { family + family + family + family, 3, QStringLiteral("…"), family + family + QStringLiteral("…") },
    };
    for (const auto& c : truncCases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(StringExt::trunc(c.text, c.length, c.trailing), c.expected);
    }

    EXPECT_EQ(StringExt::leftPadZeros(QStringLiteral("7"), 3), QStringLiteral("007"));
    EXPECT_EQ(StringExt::leftPadZeros(QStringLiteral("12345"), 3), QStringLiteral("12345"));
    // The thumb is four UTF-16 units but one character, so it still gets two zeros. Text already
    // at or over the width, like "12345", is not cut.
    EXPECT_EQ(StringExt::leftPadZeros(thumb, 3), QStringLiteral("00") + thumb);
    EXPECT_EQ(StringExt::leftPadZeros(QString(), 2), QStringLiteral("00"));
}

TEST(StringLength, FirstCharacterCase)
{
    // The two functions differ only where upper case and title case do: "ß" becomes "SS" or "Ss",
    // and the single letter "ǆ" becomes "Ǆ" or "ǅ". Only the first character changes, so an emoji
    // or a digit in front leaves the letter after it in lower case.
    const struct {
        QString text;
        QString uppercased;
        QString capitalized;
    } cases[] = {
        { QString(), QString(), QString() },
        { QStringLiteral("hello World"), QStringLiteral("Hello World"), QStringLiteral("Hello World") },
        { QStringLiteral("ßa"), QStringLiteral("SSa"), QStringLiteral("Ssa") },
        { QStringLiteral("ǆemal"), QStringLiteral("Ǆemal"), QStringLiteral("ǅemal") },
        { eAcute + QStringLiteral("té"), QStringLiteral("E\u0301té"), QStringLiteral("E\u0301té") },
        { thumb + QStringLiteral("x"), thumb + QStringLiteral("x"), thumb + QStringLiteral("x") },
        { QStringLiteral("1abc"), QStringLiteral("1abc"), QStringLiteral("1abc") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(StringExt::firstUppercased(c.text), c.uppercased);
        EXPECT_EQ(StringExt::firstCapitalized(c.text), c.capitalized);
    }
}
