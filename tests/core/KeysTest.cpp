// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/AppKeys.h"
#include "settings/Keys.h"
#include "settings/ProgramIdentity.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

namespace
{

// Checks the typed settings keys against a settings store: what an unset key reads as, which name
// and text form each value has in the ini file, and that values survive reopening the store. The
// tests go through the process-wide standard store and drop it with resetStandard() when they need
// a fresh read. One test also opens a second store on another program's file to show that the two
// do not mix. Key names and stored forms are a contract with files already written, so a failure
// here can mean that existing settings would no longer be read.
const char* const appFile = "config/lumvane/com.tavelin.pixeno.ini";

} // namespace

// Adds nothing to the base fixture, but the tests rely on it for a start without stored settings:
// the first one expects allKeys() to be empty.
class KeysTest : public SandboxTest
{
};

TEST_F(KeysTest, FreshInstallationReadsTheDefaults)
{
    const SettingsStore& store = SettingsStore::standard();
    EXPECT_FALSE(store.get(Keys::firstTimeTaskFinishTipsShowed));
    EXPECT_EQ(store.get(Keys::appCustomLanguage), MLang::system);
    EXPECT_FALSE(store.get(Keys::checkboxWebp));
    EXPECT_FALSE(store.get(Keys::checkboxAvif));
    EXPECT_TRUE(store.get(Keys::checkboxFileWh));
    EXPECT_TRUE(store.get(Keys::checkboxFileAt));
    // This key is read through a function rather than store.get(), because without a stored entry
    // the value is computed from the hardware identifier.
    EXPECT_EQ(Keys::deviceUuidValue(), KelvoApp::hardwareUUID());
    EXPECT_EQ(store.get(Keys::blurValue), 8);
    EXPECT_TRUE(store.get(Keys::appFloating));
    EXPECT_FALSE(store.get(Keys::colorSchemeLight));
    EXPECT_EQ(store.get(Keys::lastUseModelKey), std::optional<QString>(QStringLiteral("RealESRGAN_x4plus")));
    EXPECT_EQ(store.get(Keys::lastEnlargeSize), EnlargeOption::enlarge4X);
    EXPECT_TRUE(store.get(Keys::reuseLatestOutputFolder));
    EXPECT_EQ(store.get(Keys::sketchPenStyle), SketchPenStyle::normal);
    EXPECT_FALSE(store.get(Keys::sketchPenDetail));
    EXPECT_EQ(store.get(Keys::cartoonFaceStyle), CartoonStyle::styleA);
    EXPECT_FALSE(store.get(Keys::resrReduceDenoise));
    EXPECT_TRUE(store.get(Keys::embedFinderBottomTips));
    EXPECT_TRUE(store.get(Keys::previewImageCell));
    EXPECT_TRUE(store.get(Keys::showAiModelDesc));
    EXPECT_TRUE(store.get(AppKeys::firstTimeStart));
    // Reading stores nothing, not even the computed device identifier.
    EXPECT_TRUE(store.allKeys().isEmpty());
}

// A file written under the exact key names in the stored forms (enumerations
// as raw values) reads back through the typed keys.
TEST_F(KeysTest, StoredFormsReadUnderTheirNames)
{
    // Each value differs from the default checked in the test above, so a misspelled key name
    // cannot pass by falling back to its default. For example, blur_value is 23 here against a
    // default of 8. The file is written before this test first asks for the standard store.
    m_sandbox.writeFile(QLatin1String(appFile),
        "[General]\n"
        "firstTimeTaskFinishTipsShowed=true\n"
        "app_custom_language=pt-PT\n"
        "checkbox_webp=true\n"
        "checkbox_avif=true\n"
        "checkbox_file_wh=false\n"
        "checkbox_file_at=false\n"
        "deviceUuid=STORED-ID\n"
        "blur_value=23\n"
        "appFloating=false\n"
        "color_scheme_light=true\n"
        "last_use_model_key=u2net\n"
        "last_enlarge_size=2\n"
        "reuse_latest_output_folder=false\n"
        "sketch_pen_style=2\n"
        "sketch_pen_detail=true\n"
        "cartoon_face_style=B\n"
        "resr_reduce_denoise=true\n"
        "embed_finder_bottom_tips=false\n"
        "preview_image_cell=false\n"
        "show_ai_model_desc=false\n"
        "firstTimeStart=false\n");
    const SettingsStore& store = SettingsStore::standard();
    EXPECT_TRUE(store.get(Keys::firstTimeTaskFinishTipsShowed));
    EXPECT_EQ(store.get(Keys::appCustomLanguage), MLang::portuguese);
    EXPECT_TRUE(store.get(Keys::checkboxWebp));
    EXPECT_TRUE(store.get(Keys::checkboxAvif));
    EXPECT_FALSE(store.get(Keys::checkboxFileWh));
    EXPECT_FALSE(store.get(Keys::checkboxFileAt));
    EXPECT_EQ(Keys::deviceUuidValue(), QStringLiteral("STORED-ID"));
    EXPECT_EQ(store.get(Keys::blurValue), 23);
    EXPECT_FALSE(store.get(Keys::appFloating));
    EXPECT_TRUE(store.get(Keys::colorSchemeLight));
    // A second key constant reads the same color_scheme_light entry, so both must keep the same
    // name.
    EXPECT_TRUE(store.get(KelvoKeys::colorSchemeLight));
    EXPECT_EQ(store.get(Keys::lastUseModelKey), std::optional<QString>(QStringLiteral("u2net")));
    EXPECT_EQ(store.get(Keys::lastEnlargeSize), EnlargeOption::enlarge2X);
    EXPECT_FALSE(store.get(Keys::reuseLatestOutputFolder));
    EXPECT_EQ(store.get(Keys::sketchPenStyle), SketchPenStyle::thick);
    EXPECT_TRUE(store.get(Keys::sketchPenDetail));
    EXPECT_EQ(store.get(Keys::cartoonFaceStyle), CartoonStyle::styleB);
    EXPECT_TRUE(store.get(Keys::resrReduceDenoise));
    EXPECT_FALSE(store.get(Keys::embedFinderBottomTips));
    EXPECT_FALSE(store.get(Keys::previewImageCell));
    EXPECT_FALSE(store.get(Keys::showAiModelDesc));
    EXPECT_FALSE(store.get(AppKeys::firstTimeStart));
}

TEST_F(KeysTest, WritesPersistInTheStoredForms)
{
    {
        SettingsStore& store = SettingsStore::standard();
        store.set(Keys::appCustomLanguage, MLang::chinese);
        // Zero is a real value here: it must read back as 0 and not be taken for a missing entry,
        // which would give 8.
        store.set(Keys::blurValue, 0);
        store.set(Keys::colorSchemeLight, true);
        store.set(Keys::lastUseModelKey, std::optional<QString>(QStringLiteral("pen")));
        store.set(Keys::lastEnlargeSize, EnlargeOption::enlarge1X);
        store.set(Keys::sketchPenStyle, SketchPenStyle::thin);
        store.set(Keys::cartoonFaceStyle, CartoonStyle::styleB);
        store.set(Keys::previewImageCell, false);
        store.set(AppKeys::firstTimeStart, false);
        // Written out before the reset below, since the reopened store has to find the values in
        // the file. The enclosing block also ends the use of this reference before the instance is
        // dropped.
        store.sync();
    }
    SettingsStore::resetStandard();
    const SettingsStore& reopened = SettingsStore::standard();
    EXPECT_EQ(reopened.get(Keys::appCustomLanguage), MLang::chinese);
    EXPECT_EQ(reopened.get(Keys::blurValue), 0);
    EXPECT_TRUE(reopened.get(KelvoKeys::colorSchemeLight));
    EXPECT_EQ(reopened.get(Keys::lastUseModelKey), std::optional<QString>(QStringLiteral("pen")));
    EXPECT_EQ(reopened.get(Keys::lastEnlargeSize), EnlargeOption::enlarge1X);
    EXPECT_EQ(reopened.get(Keys::sketchPenStyle), SketchPenStyle::thin);
    EXPECT_EQ(reopened.get(Keys::cartoonFaceStyle), CartoonStyle::styleB);
    EXPECT_FALSE(reopened.get(Keys::previewImageCell));
    EXPECT_FALSE(reopened.get(AppKeys::firstTimeStart));

    // The typed reads above would still pass if writing and reading changed their form together.
    // The raw text pins the form itself: enlarge1X is stored as 1, thin as 0 and styleB as B.
    EXPECT_EQ(reopened.rawValue(QStringLiteral("app_custom_language")).toString(), QStringLiteral("zh-Hans"));
    EXPECT_EQ(reopened.rawValue(QStringLiteral("last_enlarge_size")).toString(), QStringLiteral("1"));
    EXPECT_EQ(reopened.rawValue(QStringLiteral("sketch_pen_style")).toString(), QStringLiteral("0"));
    EXPECT_EQ(reopened.rawValue(QStringLiteral("cartoon_face_style")).toString(), QStringLiteral("B"));
}

TEST_F(KeysTest, LastModelKeyClearedReadsTheDefaultModel)
{
    SettingsStore& store = SettingsStore::standard();
    store.set(Keys::lastUseModelKey, std::optional<QString>(QStringLiteral("u2net")));
    // Setting an empty optional removes the entry instead of storing an empty value. The key
    // therefore reads as the default model afterwards, not as an empty optional, even though u2net
    // was stored just before.
    store.set(Keys::lastUseModelKey, std::optional<QString>());
    EXPECT_FALSE(store.contains(Keys::lastUseModelKey));
    EXPECT_EQ(store.get(Keys::lastUseModelKey), std::optional<QString>(QStringLiteral("RealESRGAN_x4plus")));
}

TEST_F(KeysTest, DeviceUuidIsStableWhileNothingIsStored)
{
    const QString first = Keys::deviceUuidValue();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(Keys::deviceUuidValue(), first);
    SettingsStore::resetStandard();
    // The reset rules out a value merely remembered by the store instance: the identifier has to
    // come out the same when computed again.
    EXPECT_EQ(Keys::deviceUuidValue(), first);
    EXPECT_FALSE(SettingsStore::standard().contains(Keys::deviceUuid));
}

TEST_F(KeysTest, EachProgramKeepsItsOwnValues)
{
    SettingsStore& app = SettingsStore::standard();
    // A separate store on the quick action's own file, open alongside the standard one.
    SettingsStore action(SettingsStore::filePathFor(ProgramIdentity::bundleIdentifier(Program::quickAction)));
    app.set(Keys::checkboxWebp, true);
    app.set(Keys::lastEnlargeSize, EnlargeOption::enlarge2X);
    app.sync();
    // The app has just stored true and enlarge2X, so reading false and enlarge4X shows that the
    // action sees its own defaults.
    EXPECT_FALSE(action.get(Keys::checkboxWebp));
    EXPECT_EQ(action.get(Keys::lastEnlargeSize), EnlargeOption::enlarge4X);

    action.set(Keys::checkboxWebp, false);
    action.set(Keys::blurValue, 3);
    action.sync();
    // Makes the next reads come from a new instance, as one still holding its earlier values could
    // hide a change made to its file.
    SettingsStore::resetStandard();
    EXPECT_TRUE(SettingsStore::standard().get(Keys::checkboxWebp));
    // The app never set this value, so it reads the default 8; a shared file would give the
    // action's 3.
    EXPECT_EQ(SettingsStore::standard().get(Keys::blurValue), 8);
}
