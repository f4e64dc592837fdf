// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "settings/InterfaceLanguage.h"
#include "settings/Keys.h"
#include "settings/MLang.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

// Checks the table of interface languages and how a choice is kept. The plain tests compare order,
// codes and names, look up codes in both directions and derive the language list for the next
// start. The fixture adds nothing to SandboxTest; it serves the one test that writes to the
// settings store.
class MLangTest : public SandboxTest
{
};

TEST(MLang, CasesInPickerOrderWithCodesAndNames)
{
    struct Case {
        const char* raw;
        const char* name;
    };
    const Case cases[] = {
        { "base", "System" },
        { "en", "English" },
        { "zh-Hans", "Chinese, Simplified" },
        { "zh-Hant", "Chinese, Traditional" },
        { "ko", "Korean" },
        { "ja", "Japanese" },
        { "fr", "French" },
        { "de", "German" },
        { "es", "Spanish" },
        { "tr", "Turkish" },
        { "it", "Italian" },
        { "nl", "Dutch" },
        { "pt-PT", "Portuguese" },
        { "pl", "Polish" },
        { "th", "Thai" },
        { "uk", "Ukrainian" },
        { "vi", "Vietnamese" },
        { "sv", "Swedish" },
        { "fi", "Finnish" },
        { "id", "Indonesian" },
        { "nb", "Norwegian" },
    };
    // Stops the test on a length mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(MLangs::allCases.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].raw);
        const MLang lang = MLangs::allCases.at(i);
        EXPECT_EQ(MLangs::rawValue(lang).toStdString(), cases[i].raw);
        EXPECT_EQ(MLangs::description(lang).toStdString(), cases[i].name);
        EXPECT_EQ(MLangs::fromRawValue(QLatin1String(cases[i].raw)), lang);
    }
    EXPECT_EQ(MLangs::allCases.front(), MLang::system);
}

TEST(MLang, CodesOutsideTheListGiveNone)
{
    // Matching is exact: case counts, and a bare "pt" or a regional "en-US" does not fall back to
    // a related entry.
    for (const char* raw : { "pt-BR", "zh", "pt", "Base", "EN", "en-US", "" }) {
        SCOPED_TRACE(raw);
        EXPECT_FALSE(MLangs::fromRawValue(QLatin1String(raw)).has_value());
    }
}

TEST(MLang, LanguageListForTheNextStart)
{
    // The system choice gives "Base" with a capital here, while its raw value is "base"; the two
    // are not interchangeable, as fromRawValue refuses "Base".
    EXPECT_EQ(InterfaceLanguage::languageList(MLang::system), QStringList { QStringLiteral("Base") });
    EXPECT_EQ(InterfaceLanguage::languageList(MLang::portuguese), QStringList { QStringLiteral("pt-PT") });
    EXPECT_EQ(InterfaceLanguage::languageList(MLang::german), QStringList { QStringLiteral("de") });
}

TEST_F(MLangTest, StoredAsItsRawValueAndUnknownReadsSystem)
{
    SettingsStore& store = SettingsStore::standard();
    store.set(Keys::appCustomLanguage, MLang::traditional);
    EXPECT_EQ(store.rawValue(QStringLiteral("app_custom_language")).toString(), QStringLiteral("zh-Hant"));
    EXPECT_EQ(store.get(Keys::appCustomLanguage), MLang::traditional);
    // Writes past the typed key to plant a code the list lacks. Reading it through the key must
    // then give the system language, not the earlier choice.
    store.setRawValue(QStringLiteral("app_custom_language"), QStringLiteral("pt-BR"));
    EXPECT_EQ(store.get(Keys::appCustomLanguage), MLang::system);
}
