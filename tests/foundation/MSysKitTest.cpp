// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "foundation/system/MSysKit.h"

// Checks how the shared object holds its activity: a second start replaces the current one without
// ending it, and stopping ends just the one held and clears the pointer.
TEST(MSysKitTest, ActivityIsHeldUntilStoppedAndEndedOnce)
{
    MSysKit& kit = MSysKit::shared();
    EXPECT_EQ(&kit, &MSysKit::shared());
    // Gives a known starting state, since the object is shared across the process.
    kit.stopUnSleepActivity();
    EXPECT_EQ(kit.unSleepActivity(), nullptr);

    kit.startUnSleepActivity();
    const auto first = kit.unSleepActivity();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->reason(), QStringLiteral("Continue To Process"));
    EXPECT_EQ(first->options(), 0xEFFFFFU);

    kit.startUnSleepActivity();
    const auto second = kit.unSleepActivity();
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->isEnded());

    kit.stopUnSleepActivity();
    kit.stopUnSleepActivity();
    EXPECT_TRUE(second->isEnded());
    EXPECT_FALSE(first->isEnded());
    EXPECT_EQ(kit.unSleepActivity(), nullptr);
}
