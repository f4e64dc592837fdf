// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include "app/MainWindowTextKeys.h"
#include "settings/AppText.h"
#include "settings/InterfaceLanguage.h"
#include "foundation/system/Bundle.h"
#include "foundation/system/SettingsStore.h"
#include "settings/SketchPenStyle.h"
#include "support/SandboxTest.h"

namespace
{

// Checks that interface texts are found by key in the language tables and that the stored language
// decides which table a run reads. The tests store a language through InterfaceLanguage before
// they read through AppText, because a language stored after a text was read no longer changes the
// run. The completeness test asks the Bundle directly instead, with a key list built from two
// header macros and the model names below.
const char* const catalogueModels[] = { "RealESRGAN_x4plus",
    "Resr",
    "MMRealSRGAN",
    "RealESRGAN_x4plus_Large",
    "A_ESRGAN_Single_half",
    "colorizerA",
    "u2net",
    "pen",
    "animegan",
    "RealESRGAN_x4plus_anime_6B" };

// A model's two keys are put together from a prefix and the model key, the rest come from the
// macro lists. Ten models give 20 keys, which leaves 71 from the lists out of the 91 that the
// table test expects.
QStringList allTextKeys()
{
    QStringList keys;
// Turns each listed name into a string, so a key added in either header is looked up without a
// change here; only the expected count has to follow.
#define LUMVANE_LIST_KEY(name) keys << QStringLiteral(#name);
    LUMVANE_APP_TEXT_KEYS(LUMVANE_LIST_KEY)
    LUMVANE_MAIN_WINDOW_TEXT_KEYS(LUMVANE_LIST_KEY)
#undef LUMVANE_LIST_KEY
    for (const char* model : catalogueModels) {
        keys << QStringLiteral("textMName_") + QLatin1String(model);
        keys << QStringLiteral("textMDesc_") + QLatin1String(model);
    }
    return keys;
}

} // namespace

class AppTextTest : public SandboxTest
{
};

TEST_F(AppTextTest, ExistingAndMissingKeys)
{
    InterfaceLanguage::storeForNextStart(MLang::english);
    EXPECT_EQ(AppText::textThick(), QStringLiteral("Thick"));
    EXPECT_EQ(AppText::localizedAppText(QStringLiteral("textStopTask")), QStringLiteral("Stop"));
    EXPECT_EQ(AppText::modelName(QStringLiteral("pen")), QStringLiteral("Pencil Sketch"));
    // No entry: the key itself.
    EXPECT_EQ(AppText::localizedAppText(QStringLiteral("textNoSuchText")), QStringLiteral("textNoSuchText"));
    // The fallback is the composed key, prefix included, and not the bare model key. An empty
    // model key leaves just the prefix.
    EXPECT_EQ(AppText::modelName(QStringLiteral("noSuchModel")), QStringLiteral("textMName_noSuchModel"));
    EXPECT_EQ(AppText::modelDescription(QString()), QStringLiteral("textMDesc_"));
}

TEST_F(AppTextTest, EveryTableHoldsEveryKey)
{
    const Bundle& main = Bundle::main();
    const QStringList tables = main.localizations();
    // An empty list of tables would let the loops below pass without comparing anything.
    ASSERT_TRUE(tables.contains(QStringLiteral("en")));
    ASSERT_TRUE(tables.contains(QStringLiteral("de")));
    const QStringList keys = allTextKeys();
    EXPECT_EQ(keys.size(), 91);
    for (const QString& table : tables) {
        for (const QString& key : keys) {
            // The table is named outright, so the stored language plays no part. A missing entry
            // is recognised by its key coming back, which means no text may be spelled exactly
            // like its key.
            const QString text = main.localizedString(key, table);
            EXPECT_NE(text, key) << table.toStdString() << " lacks " << key.toStdString();
            EXPECT_FALSE(text.isEmpty()) << table.toStdString() << ": " << key.toStdString();
        }
    }
}

// A process started with German stored reads German texts.
TEST_F(AppTextTest, StoredLanguageAppliesAtStart)
{
    InterfaceLanguage::storeForNextStart(MLang::german);
    EXPECT_EQ(AppText::textThick(), QStringLiteral("Dick"));
    EXPECT_EQ(SketchPenStyles::description(SketchPenStyle::thin), QStringLiteral("Dünn"));
    EXPECT_EQ(AppText::modelName(QStringLiteral("pen")), QStringLiteral("Bleistiftskizze"));
}

TEST_F(AppTextTest, LanguageChosenWhileRunningWaitsForTheNextStart)
{
    InterfaceLanguage::storeForNextStart(MLang::english);
    EXPECT_EQ(AppText::textThick(), QStringLiteral("Thick"));

    InterfaceLanguage::storeForNextStart(MLang::german);
    EXPECT_EQ(AppText::textThick(), QStringLiteral("Thick"));
    // Texts looked up at each use keep the language of this start too.
    EXPECT_EQ(AppText::localizedAppText(QStringLiteral("textThin")), QStringLiteral("Thin"));
    EXPECT_EQ(AppText::modelName(QStringLiteral("pen")), QStringLiteral("Pencil Sketch"));

    // What the next start reads.
    SettingsStore::resetStandard();
    // Reading after the reset shows that the choice outlives the shared store object and is kept
    // as a language code.
    EXPECT_EQ(
        SettingsStore::standard().get(InterfaceLanguage::preferredLanguages), QStringList { QStringLiteral("de") });
    EXPECT_EQ(InterfaceLanguage::startLocale(SettingsStore::standard()).language(), QLocale::German);
}

TEST_F(AppTextTest, StartLocaleFollowsTheStoredList)
{
    struct Case {
        QStringList stored;
        QLocale expected;
    };
    // An empty list, "Base" and text that is no language code all fall back to the system locale.
    // The territory matters for "pt-PT", since Qt takes plain "pt" as Brazilian, and "zh-Hant" has
    // to gain Taiwan from its script alone.
    const Case cases[] = {
        { {}, QLocale::system() },
        { { QStringLiteral("Base") }, QLocale::system() },
        { { QStringLiteral("not a language") }, QLocale::system() },
        { { QStringLiteral("pt-PT") }, QLocale(QLocale::Portuguese, QLocale::Portugal) },
        { { QStringLiteral("zh-Hant") }, QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan) },
        { { QStringLiteral("nb") }, QLocale(QLocale::NorwegianBokmal) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.join(QLatin1Char(',')).toStdString());
        // startLocale() works from the stored list at each call, so several languages can be tried
        // in one run, unlike with the texts.
        SettingsStore::standard().set(InterfaceLanguage::preferredLanguages, c.stored);
        EXPECT_EQ(InterfaceLanguage::startLocale(SettingsStore::standard()), c.expected);
    }
}

TEST_F(AppTextTest, QtTextsFollowTheStoredLanguage)
{
    InterfaceLanguage::storeForNextStart(MLang::german);
    const bool installed = InterfaceLanguage::applyAtStart(*QCoreApplication::instance());
    // Checked before the skip, because the default locale has to be German even where Qt's own
    // catalogue is absent.
    EXPECT_EQ(QLocale().language(), QLocale::German);
    const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
    if (!QFileInfo::exists(catalogue))
        GTEST_SKIP() << "Qt's translations are not installed";
    EXPECT_TRUE(installed);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}
