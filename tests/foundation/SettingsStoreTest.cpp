// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "foundation/identity/KelvoKeys.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

namespace
{

// Checks that typed keys read their default until something is stored, that stored values survive
// reopening the settings file, and that text which does not parse as the key's type reads as the
// default. The keys below are shared by the tests, and each carries its own default.
// FreshFileReadsDefaults relies on starting with nothing stored.
const SettingsKey<bool> flagKey { QStringLiteral("test_flag"), true };
const SettingsKey<int> countKey { QStringLiteral("test_count"), 8 };
const SettingsKey<QString> textKey { QStringLiteral("test_text"), QStringLiteral("RealESRGAN_x4plus") };
const SettingsKey<QStringList> listKey { QStringLiteral("test_list"), { QStringLiteral("Base") } };
const SettingsKey<std::optional<Url>> urlKey { QStringLiteral("test_url"), std::nullopt };

} // namespace

class SettingsStoreTest : public SandboxTest
{
};

TEST_F(SettingsStoreTest, FreshFileReadsDefaults)
{
    SettingsStore& store = SettingsStore::standard();
    EXPECT_TRUE(store.get(flagKey));
    EXPECT_EQ(store.get(countKey), 8);
    EXPECT_EQ(store.get(textKey), QStringLiteral("RealESRGAN_x4plus"));
    EXPECT_EQ(store.get(listKey), QStringList { QStringLiteral("Base") });
    EXPECT_FALSE(store.get(urlKey).has_value());
    EXPECT_FALSE(store.get(KelvoKeys::colorSchemeLight));
    EXPECT_EQ(store.get(KelvoKeys::kelvoStartup), 0);
    // Reading a default must not store it, so the key is still absent after the reads above.
    EXPECT_FALSE(store.contains(countKey));
}

TEST_F(SettingsStoreTest, WritesPersistAndSignalTheKey)
{
    const Url folder = Url::fileURLWithPath(QStringLiteral("/tmp/out put/"));
    {
        // This block ends the reference and the spy before resetStandard(), so neither is used
        // once the standard store is replaced.
        SettingsStore& store = SettingsStore::standard();
        QSignalSpy spy(&store, &SettingsStore::changed);
        store.set(flagKey, false);
        store.set(countKey, -3);
        store.set(textKey, QStringLiteral("u2net ü"));
        store.set(listKey, QStringList { QStringLiteral("de") });
        store.set(urlKey, std::optional<Url>(folder));
        ASSERT_EQ(spy.count(), 5);
        EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("test_flag"));
        EXPECT_EQ(spy.at(4).at(0).toString(), QStringLiteral("test_url"));
        // Written out before the reset, so that the reopened store has the values to read.
        store.sync();
    }
    SettingsStore::resetStandard();
    SettingsStore& reopened = SettingsStore::standard();
    EXPECT_FALSE(reopened.get(flagKey));
    EXPECT_EQ(reopened.get(countKey), -3);
    EXPECT_EQ(reopened.get(textKey), QStringLiteral("u2net ü"));
    EXPECT_EQ(reopened.get(listKey), QStringList { QStringLiteral("de") });
    EXPECT_EQ(reopened.get(urlKey), std::optional<Url>(folder));

    QSignalSpy spy(&reopened, &SettingsStore::changed);
    // Storing an empty optional removes the entry. It signals once and the reset below signals
    // once, hence the count of 2.
    reopened.set(urlKey, std::optional<Url>());
    EXPECT_FALSE(reopened.contains(urlKey));
    reopened.reset(countKey);
    EXPECT_EQ(reopened.get(countKey), 8);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(SettingsStoreTest, UnreadableValuesFallBackToDefault)
{
    // The file must exist before the first standard() call here. "12abc" has to give 8, not a
    // partly parsed 12.
    m_sandbox.writeFile(QStringLiteral("config/lumvane/com.tavelin.pixeno.ini"),
        "[General]\ntest_flag=maybe\ntest_count=12abc\ntest_url=not a url\n");
    SettingsStore& store = SettingsStore::standard();
    EXPECT_TRUE(store.get(flagKey));
    EXPECT_EQ(store.get(countKey), 8);
    EXPECT_FALSE(store.get(urlKey).has_value());
}

TEST_F(SettingsStoreTest, EachProgramHasItsOwnFile)
{
    const QString appFile = SettingsStore::filePathFor(QStringLiteral("com.tavelin.pixeno"));
    const QString actionFile = SettingsStore::filePathFor(QStringLiteral("com.tavelin.pixeno.QuickAction"));
    EXPECT_NE(appFile, actionFile);
    EXPECT_TRUE(appFile.startsWith(m_sandbox.path(QStringLiteral("config"))));
    EXPECT_EQ(SettingsStore::standard().filePath(), appFile);

    // Both stores use the same key. In a shared file the 2 would replace the 1.
    SettingsStore app(appFile);
    SettingsStore action(actionFile);
    app.set(countKey, 1);
    action.set(countKey, 2);
    app.sync();
    action.sync();
    EXPECT_EQ(SettingsStore(appFile).get(countKey), 1);
    EXPECT_EQ(SettingsStore(actionFile).get(countKey), 2);
}
