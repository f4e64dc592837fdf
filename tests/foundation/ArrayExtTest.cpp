// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/files/ArrayExt.h"
#include "foundation/system/SequenceExt.h"
#include "support/SandboxTest.h"

namespace
{

// Checks the small list helpers: difference, bounds-checked access, duplicate removal, file names
// of URLs and moving an element to the end. Helpers that return a list are compared with literals,
// and sorted takes its own copy so that difference can be checked without fixing the order of its
// result. The URL tests need real files and folders from the sandbox, while the repush tests work
// on word lists alone.
QList<int> sorted(QList<int> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// Only the tests that use the sandbox fixture belong to this suite; GoogleTest does not let TEST
// and TEST_F share a suite name, so the others use ArrayExt.
class ArrayExtTest : public SandboxTest
{
};

TEST_F(ArrayExtTest, ListHelpers)
{
    // The number of elements counts, not their values, so a single 0 is enough.
    EXPECT_TRUE(ArrayExt::isNotEmpty(QList<int> { 0 }));
    EXPECT_FALSE(ArrayExt::isNotEmpty(QList<int> {}));

    // The difference is symmetric: 1 is only in the first list and 4 only in the second, while 2
    // and 3 cancel out.
    EXPECT_EQ(sorted(ArrayExt::difference(QList<int> { 1, 2, 3 }, QList<int> { 2, 3, 4 })), (QList<int> { 1, 4 }));
    // Duplicates collapse: the two 5s come back as one.
    EXPECT_EQ(sorted(ArrayExt::difference(QList<int> { 5, 5, 1 }, QList<int> { 1 })), QList<int> { 5 });
    EXPECT_EQ(ArrayExt::difference(QList<int> { 1, 2 }, QList<int> { 2, 1, 1 }), QList<int> {});

    const QList<QString> list { QStringLiteral("a"), QStringLiteral("b") };
    EXPECT_EQ(ArrayExt::at(list, 1), QStringLiteral("b"));
    EXPECT_EQ(ArrayExt::at(list, -1), std::nullopt);
    // The size, 2, is one past the last valid index.
    EXPECT_EQ(ArrayExt::at(list, list.size()), std::nullopt);
    EXPECT_EQ(ArrayExt::at(QList<int> {}, 0), std::nullopt);

    // The first occurrence of each value sets its place, so 3, 1, 3, 2, 1 becomes 3, 1, 2.
    EXPECT_EQ(SequenceExt::uniqued(QList<int> { 3, 1, 3, 2, 1 }), (QList<int> { 3, 1, 2 }));
    EXPECT_EQ(SequenceExt::uniqued(std::vector<QString> { QStringLiteral("x"), QStringLiteral("x") }),
        QList<QString> { QStringLiteral("x") });
}

TEST_F(ArrayExtTest, UrlListHelpers)
{
    const Url file = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("a b.png"), "x"));
    const Url folder = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("out")));
    const Url missing = Url::fileURLWithPath(m_sandbox.path(QStringLiteral("gone/")), true);
    EXPECT_EQ(ArrayExt::filenames({ file, folder, missing }),
        (QStringList { QStringLiteral("a b.png"), QStringLiteral("out"), QStringLiteral("gone") }));

    EXPECT_TRUE(ArrayExt::isHasFolder({ file, missing, folder }));
    EXPECT_FALSE(ArrayExt::isHasFolder({ file }));
    // The URL is marked as a folder, but nothing exists there, so the form of the URL alone does
    // not make it one.
    EXPECT_FALSE(ArrayExt::isHasFolder({ missing }));
    EXPECT_FALSE(ArrayExt::isHasFolder({}));
}

// Only the first equal element moves to the end; an absent one changes nothing.
TEST(ArrayExt, RepushMovesTheFirstEqualElementToTheEnd)
{
    struct Case {
        QStringList list;
        const char* item;
        QStringList expected;
    };
    // Skipping empty parts turns "" into an empty list; a plain split would give a list with one
    // empty string.
    const auto words
        = [](const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    const Case cases[] = {
        { words("a b c"), "a", words("b c a") },
        { words("a b c"), "c", words("a b c") },
        { words("a b c"), "d", words("a b c") },
        { words("a b a"), "a", words("b a a") },
        { words(""), "a", words("") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.join(QLatin1Char(' ')).toStdString() + " / " + c.item);
        QStringList list = c.list;
        ArrayExt::repush(list, QString::fromLatin1(c.item));
        EXPECT_EQ(list, c.expected);
    }
}

// The item may be an element of the list itself: the value it had is the
// one appended, whatever the removal does to the element.
TEST(ArrayExt, RepushTakesAnElementOfTheListItself)
{
    const auto words
        = [](const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    struct Case {
        const char* list;
        qsizetype index;
        const char* expected;
    };
    const Case cases[] = {
        { "alpha beta gamma", 0, "beta gamma alpha" },
        { "alpha beta gamma", 1, "alpha gamma beta" },
        { "alpha beta gamma", 2, "alpha beta gamma" },
        { "alpha beta alpha", 2, "beta alpha alpha" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + std::to_string(c.index));
        // A list and strings of its own, shared with nothing.
        QStringList list = words(c.list);
        // For index 0 the removal leaves beta in first place. Reading the item only afterwards
        // would append beta instead of alpha.
        ArrayExt::repush(list, list.at(c.index));
        EXPECT_EQ(list, words(c.expected));
    }
}
