// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include <QList>

#include "foundation/text/TextKit.h"

// Draws random emoji and checks that each is a single code point within fixed bounds, then that
// the tests for missing or empty text agree.
TEST(TextKitTest, RandomEmojiIsOneScalarOfTheRange)
{
    std::set<char32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const QList<uint> scalars = TextKit::randomEmoji().toUcs4();
        ASSERT_EQ(scalars.size(), 1);
        ASSERT_GE(scalars.front(), 0x1F300U);
        ASSERT_LE(scalars.front(), 0x1F3F0U);
        seen.insert(scalars.front());
    }
    // The range holds 241 code points; 2000 even draws reach nearly all, so 200 leaves room for
    // chance.
    EXPECT_GT(seen.size(), 200u);
}

TEST(TextKitTest, NilOrEmpty)
{
    EXPECT_TRUE(TextKit::isNilOrEmpty(std::nullopt));
    EXPECT_TRUE(TextKit::isNilOrEmpty(QString()));
    EXPECT_TRUE(TextKit::isNilOrEmpty(QStringLiteral("")));
    EXPECT_FALSE(TextKit::isNilOrEmpty(QStringLiteral(" ")));
    EXPECT_TRUE(TextKit::isNotNilOrEmpty(QStringLiteral(" ")));
    EXPECT_FALSE(TextKit::isNotNilOrEmpty(std::nullopt));
}
