// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>

#include "foundation/system/DefaultsExt.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

// Counts up a number in the standard settings store and reads the raw value back after each step,
// starting from a missing key.
class DefaultsExtTest : public SandboxTest
{
};

TEST_F(DefaultsExtTest, IncrementCountsFromNothing)
{
    SettingsStore& store = SettingsStore::standard();
    const QString key = QStringLiteral("launches");
    DefaultsExt::increment(store, key);
    EXPECT_EQ(store.rawValue(key).toLongLong(), 1);
    DefaultsExt::increment(store, key);
    EXPECT_EQ(store.rawValue(key).toLongLong(), 2);

    // Text that is no number counts as zero, so the next increment gives 1.
    store.setRawValue(key, QStringLiteral("not a number"));
    DefaultsExt::increment(store, key);
    EXPECT_EQ(store.rawValue(key).toLongLong(), 1);

    // At the largest 64-bit value the count stays where it is instead of overflowing.
    store.setRawValue(key, std::numeric_limits<qlonglong>::max());
    DefaultsExt::increment(store, key);
    EXPECT_EQ(store.rawValue(key).toLongLong(), std::numeric_limits<qlonglong>::max());
}
