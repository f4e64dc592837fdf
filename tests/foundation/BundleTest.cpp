// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "foundation/system/Bundle.h"
#include "foundation/text/LibraryBundle.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

// Checks where string tables and resources are found and which language a text comes from. The
// fixture writes bundles into the sandbox, each with one JSON table per language folder;
// LibraryBundle::search picks a bundle from up to three candidate folders, and Bundle::open takes
// a folder directly. Texts are then read with an explicit language or with the one stored under
// AppleLanguages. That setting lives in the shared standard store, so a value set in a test stays
// in force for its later calls.
class BundleTest : public SandboxTest
{
protected:
    // A library bundle under folder with a string table per language.
    Url makeLibraryBundle(const QString& folder, const QByteArray& enTable, const QByteArray& deTable = {})
    {
        const QString bundle = folder + QStringLiteral("/KelvoKit_KelvoKit.bundle");
        m_sandbox.writeFile(bundle + QStringLiteral("/en.lproj/Localizable.json"), enTable);
        // Without a German table there is no de.lproj folder either, so the bundle offers English
        // only.
        if (!deTable.isEmpty())
            m_sandbox.writeFile(bundle + QStringLiteral("/de.lproj/Localizable.json"), deTable);
        // Returns the folder around the bundle, not the bundle itself, because search expects
        // candidates that contain it.
        return Url::fileURLWithPath(m_sandbox.path(folder), true);
    }
};

TEST_F(BundleTest, SearchTakesTheFirstCandidateThatHoldsTheBundle)
{
    // The same key has a different text in each bundle, so the text read later tells which one was
    // found.
    const Url resources = makeLibraryBundle(QStringLiteral("resources"), R"({"sysOK": "from resources"})");
    const Url program = makeLibraryBundle(QStringLiteral("program"), R"({"sysOK": "from program"})");
    const Url empty = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("empty")), true);

    struct Case {
        const char* name;
        // The first two candidates may be absent; the third is always given.
        std::optional<Url> first, second;
        Url third;
        const char* expected;
    };
    const Case cases[] = {
        { "resources before program folder", resources, resources, program, "from resources" },
        { "no resource folder: library code's folder", std::nullopt, resources, program, "from resources" },
        { "no resource folders: program folder", std::nullopt, std::nullopt, program, "from program" },
        { "empty folders are passed over", empty, empty, program, "from program" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bundle = LibraryBundle::search(c.first, c.second, c.third);
        ASSERT_TRUE(bundle.has_value());
        EXPECT_EQ(bundle->localizedString(QStringLiteral("sysOK")).toStdString(), c.expected);
    }
    // When no candidate holds the bundle, the result is empty.
    EXPECT_FALSE(LibraryBundle::search(empty, std::nullopt, empty).has_value());
}

TEST_F(BundleTest, MissingKeyReadsAsTheKey)
{
    const Url folder = makeLibraryBundle(QStringLiteral("b"), R"({"sysOK": "OK"})");
    const auto bundle = LibraryBundle::search(folder, std::nullopt, folder);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->localizedString(QStringLiteral("sysOK")), QStringLiteral("OK"));
    // The table has no sysQuit, so the key itself comes back instead of an empty text.
    EXPECT_EQ(bundle->localizedString(QStringLiteral("sysQuit")), QStringLiteral("sysQuit"));
}

// A translated table that lacks a text shows the English one, for the
// library's bundle and for a program's resources alike; only a key English
// lacks too reads as the key.
TEST_F(BundleTest, MissingTranslationFallsBackToEnglish)
{
    const QByteArray english = R"({"sysQuit": "Quit", "sysCopy": "Copy", "textThin": "Thin"})";
    // The German table leaves out sysCopy, which English has; sysNoSuchText is in neither table.
    const QByteArray german = R"({"sysQuit": "Beenden", "textThin": "Dünn"})";
    const Url library = makeLibraryBundle(QStringLiteral("lib"), english, german);
    m_sandbox.writeFile(QStringLiteral("app/en.lproj/Localizable.json"), english);
    m_sandbox.writeFile(QStringLiteral("app/de.lproj/Localizable.json"), german);
    // A language folder without its table yet.
    m_sandbox.makeDir(QStringLiteral("app/ja.lproj"));
    const auto libraryBundle = LibraryBundle::search(library, std::nullopt, library);
    const auto programBundle = Bundle::open(m_sandbox.url(QStringLiteral("app")));
    ASSERT_TRUE(libraryBundle && programBundle);

    struct Case {
        const char* language;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        { "de", "sysQuit", "Beenden" },
        { "de", "textThin", "Dünn" },
        { "de", "sysCopy", "Copy" },
        { "de", "sysNoSuchText", "sysNoSuchText" },
        { "en", "sysNoSuchText", "sysNoSuchText" },
    };
    // Both optionals outlive the loop, so plain pointers to their bundles are enough and nothing
    // is copied.
    for (const Bundle* bundle : { &*libraryBundle, &*programBundle }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.language) + " " + c.key);
            EXPECT_EQ(
                bundle->localizedString(QLatin1String(c.key), QLatin1String(c.language)).toStdString(), c.expected);
        }
    }
    // The ja folder exists but holds no table, so the text comes from English.
    EXPECT_EQ(programBundle->localizedString(QStringLiteral("sysQuit"), QStringLiteral("ja")), QStringLiteral("Quit"));
    // From here the language comes from the setting instead of an argument, and the fall-back to
    // English has to work that way too.
    SettingsStore::standard().setRawValue(QStringLiteral("AppleLanguages"), QStringList { QStringLiteral("de") });
    EXPECT_EQ(libraryBundle->localizedString(QStringLiteral("sysCopy")), QStringLiteral("Copy"));
}

TEST_F(BundleTest, StoredLanguageChoosesTheLocalisation)
{
    const Url folder = makeLibraryBundle(QStringLiteral("b"), R"({"sysQuit": "Quit"})", R"({"sysQuit": "Beenden"})");
    const auto bundle = LibraryBundle::search(folder, std::nullopt, folder);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->localizations().size(), 2);

    struct Case {
        QStringList stored;
        const char* expected;
    };
    // There is no de-AT folder, so the tag falls back to de. There is no fr folder either, so the
    // next stored language is tried.
    const Case cases[] = {
        { { QStringLiteral("de") }, "de" },
        { { QStringLiteral("de-AT") }, "de" },
        { { QStringLiteral("fr"), QStringLiteral("de") }, "de" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.join(QLatin1Char(',')).toStdString());
        SettingsStore::standard().setRawValue(QStringLiteral("AppleLanguages"), c.stored);
        EXPECT_EQ(bundle->preferredLocalization().toStdString(), c.expected);
    }
    // The setting still holds the last case, fr then de, so the German text is expected.
    EXPECT_EQ(bundle->localizedString(QStringLiteral("sysQuit")), QStringLiteral("Beenden"));
}

TEST_F(BundleTest, RegionalChineseTagsFindTheirScript)
{
    const Url folder = makeLibraryBundle(QStringLiteral("b"), R"({"sysQuit": "Quit"})");
    // The tables can stay empty, because preferredLocalization is judged here by the language
    // folders alone.
    m_sandbox.writeFile(QStringLiteral("b/KelvoKit_KelvoKit.bundle/zh-Hans.lproj/Localizable.json"), R"({})");
    m_sandbox.writeFile(QStringLiteral("b/KelvoKit_KelvoKit.bundle/zh-Hant.lproj/Localizable.json"), R"({})");
    const auto bundle = LibraryBundle::search(folder, std::nullopt, folder);
    ASSERT_TRUE(bundle);

    // A region stands for its script: CN and SG lead to zh-Hans, TW and HK to zh-Hant. An
    // underscore works like a hyphen, and a tag that names its script keeps it, so zh-Hant-TW only
    // loses its region.
    const std::pair<const char*, const char*> cases[] = {
        { "zh-CN", "zh-Hans" },
        { "zh_CN", "zh-Hans" },
        { "zh-SG", "zh-Hans" },
        { "zh-TW", "zh-Hant" },
        { "zh-HK", "zh-Hant" },
        { "zh-Hant-TW", "zh-Hant" },
        { "zh-Hans", "zh-Hans" },
        { "en-US", "en" },
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        // The bundle was opened once, before the loop, yet the answers differ from round to round.
        // The setting therefore has to be read at each call, not kept from the opening.
        SettingsStore::standard().setRawValue(QStringLiteral("AppleLanguages"), QStringList { QLatin1String(stored) });
        EXPECT_EQ(bundle->preferredLocalization().toStdString(), expected);
    }
}

TEST_F(BundleTest, MainBundleInformation)
{
    const Bundle& main = Bundle::main();
    EXPECT_EQ(main.bundleIdentifier(), QStringLiteral("com.tavelin.pixeno"));
    EXPECT_TRUE(main.shortVersionString().has_value());
    // An unknown key gives no value, which callers can tell from an empty text.
    EXPECT_FALSE(main.infoString(QStringLiteral("NoSuchKey")).has_value());
    // The test program's own resource, staged beside it.
    EXPECT_TRUE(main.url(QStringLiteral("lumvane-test-asset"), QStringLiteral("txt")).has_value());
    // The asset is found by its plain name, but a name that steps up with ".." gives nothing.
    EXPECT_FALSE(main.url(QStringLiteral("../lumvane-test-asset"), QStringLiteral("txt")).has_value());
}

TEST_F(BundleTest, ResourcesInsideFolders)
{
    m_sandbox.writeFile(QStringLiteral("b/fonts/icons.woff2"), "font");
    m_sandbox.writeFile(QStringLiteral("b/top.txt"), "top");
    const auto bundle = Bundle::open(m_sandbox.url(QStringLiteral("b")));
    ASSERT_TRUE(bundle);
    // The third argument is a folder relative to the bundle; an empty one, as in the next check,
    // means the top level.
    EXPECT_EQ(bundle->url(QStringLiteral("icons"), QStringLiteral("woff2"), QStringLiteral("fonts"))->path(),
        m_sandbox.path(QStringLiteral("b/fonts/icons.woff2")));
    EXPECT_EQ(bundle->url(QStringLiteral("top"), QStringLiteral("txt"), QString())->path(),
        m_sandbox.path(QStringLiteral("b/top.txt")));
    // Without a folder the search stays at the top level and does not descend into fonts.
    EXPECT_FALSE(bundle->url(QStringLiteral("icons"), QStringLiteral("woff2")));
    // Nor does a search in fonts fall back to the top level.
    EXPECT_FALSE(bundle->url(QStringLiteral("top"), QStringLiteral("txt"), QStringLiteral("fonts")));
    // This path leads back to the top level, where top.txt does exist, so it is the ".." that
    // rules it out. The next check would likewise reach the existing folder b from its parent.
    EXPECT_FALSE(bundle->url(QStringLiteral("top"), QStringLiteral("txt"), QStringLiteral("fonts/..")));
    EXPECT_FALSE(bundle->url(QStringLiteral("b"), QString(), QStringLiteral("..")));
}
