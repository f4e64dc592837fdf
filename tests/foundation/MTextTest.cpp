// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/text/LibraryBundle.h"
#include "foundation/text/MText.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/StringDecorations.h"
#include "support/SandboxTest.h"

// Checks that interface texts come from the library bundle's tables, and that small helpers put
// marks around a word. A text passes from the stored AppleLanguages setting through the bundle's
// choice of table to an MText function, which keeps its first result for the rest of the process.
// Several tests therefore need a text that nothing has read before them in the same process, and
// they compare lookup counts with a starting value.
class MTextTest : public SandboxTest
{
};

TEST_F(MTextTest, TextsComeFromTheLibraryBundle)
{
    EXPECT_EQ(MText::sysOK(), QStringLiteral("OK"));
    EXPECT_EQ(MText::sysCancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(MText::sysPreferences(), QStringLiteral("Preferences"));
    EXPECT_EQ(MText::getSysLang(QStringLiteral("German")), QStringLiteral("Deutsch"));
    // No entry: the key itself, also for the bare prefix.
    EXPECT_EQ(MText::getSysLang(QStringLiteral("Klingon")), QStringLiteral("sysLang_Klingon"));
    EXPECT_EQ(MText::getSysLang(QString()), QStringLiteral("sysLang_"));
    EXPECT_EQ(MText::sysMenuSpacer(), QStringLiteral("       "));
}

TEST_F(MTextTest, EveryTextIsInTheEnglishTable)
{
// A key without an entry reads as the key itself, so a text equal to its own name means the table
// lacks it. The macro turns each name into both the call and the string to compare with.
#define KELVO_EXPECT_TRANSLATED(name) EXPECT_NE(MText::name(), QStringLiteral(#name));
    KELVO_MTEXT_KEYS(KELVO_EXPECT_TRANSLATED)
#undef KELVO_EXPECT_TRANSLATED
}

// The staged library bundle holds the translated tables: a German or a
// Japanese interface reads its own texts, the menus included.
TEST_F(MTextTest, GermanAndJapaneseInterfacesReadTheLibraryTables)
{
    const struct {
        const char* language;
        const char* quit;
        const char* preferences;
    } cases[] = {
        { "de", "Beenden", "Einstellungen" },
        { "ja", "終了", "設定" },
        { "th", "ออก", "การตั้งค่า" },
    };
    const Bundle& bundle = libraryBundle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The bundle object stays the same through the loop, so it has to follow the stored
        // language at each call. The last round leaves "th" stored, which the check after the loop
        // relies on.
        SettingsStore::standard().setRawValue(
            QStringLiteral("AppleLanguages"), QStringList { QString::fromLatin1(c.language) });
        EXPECT_EQ(bundle.preferredLocalization().toStdString(), c.language);
        EXPECT_EQ(bundle.localizedString(QStringLiteral("sysQuit")).toStdString(), c.quit);
        EXPECT_EQ(bundle.localizedString(QStringLiteral("sysPreferences")).toStdString(), c.preferences);
    }
    // The first read of a text in this process takes the language stored now.
    EXPECT_EQ(MText::sysQuit(), QStringLiteral("ออก"));
}

TEST_F(MTextTest, EachTextIsLookedUpOncePerProcess)
{
    // The rise by one below happens only if sysQuit has not been read earlier in this process.
    const int before = MText::lookupCount();
    const QString first = MText::sysQuit();
    EXPECT_EQ(MText::lookupCount(), before + 1);
    // A language chosen now reaches only texts not read yet.
    SettingsStore::standard().setRawValue(QStringLiteral("AppleLanguages"), QStringList { QStringLiteral("de") });
    EXPECT_EQ(MText::sysQuit(), first);
    EXPECT_EQ(MText::lookupCount(), before + 1);
}

TEST_F(MTextTest, ConcurrentFirstReadsMakeOneLookup)
{
    const int before = MText::lookupCount();
    // All 16 slots exist before the threads start, so each thread writes its own element and the
    // vector never reallocates under them.
    std::vector<QString> seen(16);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = MText::sysStopping(); });
    for (auto& t : threads)
        t.join();
    // Sixteen racing first reads may add one lookup between them, not one each.
    EXPECT_EQ(MText::lookupCount(), before + 1);
    for (const QString& text : seen)
        EXPECT_EQ(text, seen.front());
}

TEST(StringDecorations, DecorateAnyText)
{
    struct Case {
        QString (*decorate)(const QString&);
        const char* ofWord;
        const char* ofEmpty;
    };
    const Case cases[] = {
        { StringExt::colon, "Delete:", ":" },
        { StringExt::question, "Delete?", "?" },
        { StringExt::ellipsis, "Delete ...", " ..." },
        { StringExt::minus, "- Delete", "- " },
        { StringExt::list1, "1. Delete", "1. " },
        { StringExt::list4, "4. Delete", "4. " },
        { StringExt::list7, "7. Delete", "7. " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ofWord);
        EXPECT_EQ(c.decorate(QStringLiteral("Delete")).toStdString(), c.ofWord);
        // A null string still gets its mark, with the space that belongs to it: ellipsis gives "
        // ..." and minus gives "- ".
        EXPECT_EQ(c.decorate(QString()).toStdString(), c.ofEmpty);
    }
}
