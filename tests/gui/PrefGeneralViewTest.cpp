// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "foundation/system/SettingsStore.h"
#include "foundation/text/MText.h"
#include "interface/widgets/SwitchToggle.h"
#include "interface/theme/ThemePalette.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/AppText.h"
#include "settings/InterfaceLanguage.h"
#include "settings/Keys.h"
#include "support/SandboxTest.h"
#include "views/LightDarkViewModifier.h"
#include "views/MWinKit.h"
#include "views/PrefGeneralView.h"
#include "views/PrefTabs.h"
#include "views/PrefViewModel.h"
#include "views/PrefWin.h"

namespace
{

// The user's pick of the picker's entry for lang.
void pick(QComboBox* picker, MLang lang)
{
    const int index = picker->findData(MLangs::rawValue(lang));
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

QStringList storedLanguageList() { return SettingsStore::standard().get(InterfaceLanguage::preferredLanguages); }

} // namespace

class PrefGeneralViewTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        m_page = std::make_unique<PrefGeneralView>(m_selection, GlobalViewModel::shared());
        m_page->resize(550, 400);
        m_page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void TearDown() override
    {
        m_page.reset();
        delete MWinKit::prefWin();
        SandboxTest::TearDown();
    }

    template <typename T> T* find(const char* name) const { return m_page->findChild<T*>(QString::fromLatin1(name)); }

    PrefViewModel m_selection;
    std::unique_ptr<PrefGeneralView> m_page;
};

// Each switch shows its stored value, writes every click and follows a write
// made elsewhere; the captions stand under their rows.
TEST_F(PrefGeneralViewTest, SwitchesAreBoundToTheirSettings)
{
    struct Case {
        const char* name;
        const SettingsKey<bool>& key;
        const char* caption;
        QString captionText;
    };
    const std::vector<Case> cases = {
        { "themeSwitch", Keys::colorSchemeLight, nullptr, {} },
        { "stayOnTopSwitch", Keys::appFloating, "stayOnTopCaption", AppText::textEasyForDragFileToAddImages() },
        { "finderTipSwitch",
            Keys::embedFinderBottomTips,
            "finderTipCaption",
            AppText::textIntegrateWithFindersQuickAc() },
    };
    SettingsStore& settings = SettingsStore::standard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* toggle = find<SwitchToggle>(c.name);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isChecked(), c.key.defaultValue);
        EXPECT_FALSE(settings.contains(c.key));
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(settings.get(c.key), !c.key.defaultValue);
        EXPECT_EQ(toggle->isChecked(), !c.key.defaultValue);
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(settings.get(c.key), c.key.defaultValue);
        settings.set(c.key, !c.key.defaultValue);
        EXPECT_EQ(toggle->isChecked(), !c.key.defaultValue);
        if (c.caption) {
            auto* caption = find<QLabel>(c.caption);
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->text(), c.captionText);
            EXPECT_TRUE(caption->isVisible());
            EXPECT_GT(caption->y(), toggle->mapTo(caption->parentWidget(), QPoint(0, 0)).y());
        }
    }
    EXPECT_EQ(find<QLabel>("cleanCaption")->text(), AppText::textByDefaultEachSelectedOutput());
    EXPECT_EQ(find<QLabel>("languagePickerLabel")->text(), MText::sysAppearanceLanguage());
    EXPECT_EQ(find<QLabel>("themeSwitchLabel")->text(), MText::sysLightDarkTheme());
    EXPECT_EQ(find<QLabel>("stayOnTopSwitchLabel")->text(), MText::sysStayOnTop());
    EXPECT_EQ(find<QLabel>("finderTipSwitchLabel")->text(), AppText::textShowBottomStatusbarEmbedTip());
}

// The theme switch turns the program's windows light and dark at once.
TEST_F(PrefGeneralViewTest, ThemeSwitchChangesTheLookAtOnce)
{
    LightDarkViewModifier::install();
    auto* theme = find<SwitchToggle>("themeSwitch");
    QTest::mouseClick(theme, Qt::LeftButton);
    EXPECT_TRUE(SettingsStore::standard().get(Keys::colorSchemeLight));
    ASSERT_TRUE(waitUntil([] {
        return QApplication::palette().color(QPalette::Window) == ThemePalette::light().color(QPalette::Window);
    }));
    QTest::mouseClick(theme, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] {
        return QApplication::palette().color(QPalette::Window) == ThemePalette::dark().color(QPalette::Window);
    }));
}

// Stay on top writes the setting; a preferences window already made keeps
// its level.
TEST_F(PrefGeneralViewTest, StayOnTopLeavesAnOpenPreferencesWindowAsItIs)
{
    MWinKit::showPrefWin(nullptr, PrefTabs::prefGenerate);
    ASSERT_TRUE(MWinKit::prefWin()->isFloating());
    QTest::mouseClick(find<SwitchToggle>("stayOnTopSwitch"), Qt::LeftButton);
    EXPECT_FALSE(SettingsStore::standard().get(Keys::appFloating));
    EXPECT_TRUE(MWinKit::prefWin()->isFloating());
}

// The clean button clears at once; the only alert is the confirmation that
// it is done.
TEST_F(PrefGeneralViewTest, CleanClearsWithoutAsking)
{
    const Url out = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("out")), true);
    m_panels->setOpenAnswer({ panelResponseOK, { out } });
    GlobalViewModel::shared().chooseOutputFolder();
    ASSERT_EQ(GlobalViewModel::shared().outputHistorys(), QList<Url> { out });

    auto* clean = find<QPushButton>("cleanButton");
    EXPECT_EQ(clean->text(), MText::sysClean());
    QTest::mouseClick(clean, Qt::LeftButton);
    EXPECT_EQ(GlobalViewModel::shared().outputFolder(), std::nullopt);
    EXPECT_TRUE(GlobalViewModel::shared().outputHistorys().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !m_alerts->shown().empty(); }));
    ASSERT_EQ(m_alerts->shown().size(), 1U);
    EXPECT_EQ(m_alerts->shown().front().request.informativeText, AppText::textCleanDone());

    // With nothing remembered it still runs, and says so again.
    QTest::mouseClick(clean, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return m_alerts->shown().size() == 2; }));
}

TEST_F(PrefGeneralViewTest, LanguagePickerListsEveryLanguage)
{
    QComboBox* picker = m_page->languagePicker();
    ASSERT_EQ(picker->count(), int(MLangs::allCases.size()));
    for (int i = 0; i < picker->count(); ++i)
        EXPECT_EQ(picker->itemText(i), MLangs::description(MLangs::allCases[size_t(i)]));
    EXPECT_EQ(picker->currentText(), QStringLiteral("System"));

    // A page made later shows the stored language. The open page is closed
    // first: it would take the write for the user's choice and restart the
    // program, which ends the test's process.
    m_page.reset();
    SettingsStore::standard().set(Keys::appCustomLanguage, MLang::german);
    PrefGeneralView later(m_selection, GlobalViewModel::shared());
    EXPECT_EQ(later.languagePicker()->currentText(), QStringLiteral("German"));
}

// A change stores the language for the next start and asks to restart;
// Cancel keeps both values and the program running; the same language again
// asks nothing.
TEST_F(PrefGeneralViewTest, LanguageChangeAsksToRestartAndCancelKeepsTheChoice)
{
    QComboBox* picker = m_page->languagePicker();
    m_alerts->setResponse(alertSecondButtonReturn);

    pick(picker, MLang::system);
    EXPECT_TRUE(m_alerts->shown().empty());
    EXPECT_FALSE(SettingsStore::standard().contains(InterfaceLanguage::preferredLanguages));

    pick(picker, MLang::german);
    EXPECT_EQ(SettingsStore::standard().get(Keys::appCustomLanguage), MLang::german);
    EXPECT_EQ(storedLanguageList(), QStringList { QStringLiteral("de") });
    ASSERT_EQ(m_alerts->shown().size(), 1U);
    const AlertRequest question = m_alerts->shown().front().request;
    EXPECT_EQ(question.style, AlertStyle::warning);
    EXPECT_EQ(question.messageText, MText::sysAreYouSure());
    EXPECT_EQ(question.informativeText, MText::sysSwitchLanguageNeedRestart());
    EXPECT_EQ(question.buttons, QStringList({ MText::sysRestart(), MText::sysCancel() }));
    EXPECT_EQ(m_desktop->newInstances(), 0);
    // Written to disk for the next start.
    EXPECT_EQ(QSettings(SettingsStore::standard().filePath(), QSettings::IniFormat)
                  .value(QStringLiteral("AppleLanguages"))
                  .toString(),
        QStringLiteral("de"));

    pick(picker, MLang::german);
    EXPECT_EQ(m_alerts->shown().size(), 1U);

    pick(picker, MLang::portuguese);
    EXPECT_EQ(storedLanguageList(), QStringList { QStringLiteral("pt-PT") });
    EXPECT_EQ(m_alerts->shown().size(), 2U);

    pick(picker, MLang::system);
    EXPECT_EQ(SettingsStore::standard().rawValue(Keys::appCustomLanguage.name).toString(), QStringLiteral("base"));
    EXPECT_EQ(storedLanguageList(), QStringList { QStringLiteral("Base") });
    EXPECT_EQ(m_alerts->shown().size(), 3U);
    EXPECT_EQ(m_desktop->newInstances(), 0);

    // A change written elsewhere while the page is shown asks too, and the
    // picker shows it.
    SettingsStore::standard().set(Keys::appCustomLanguage, MLang::french);
    EXPECT_EQ(picker->currentText(), QStringLiteral("French"));
    EXPECT_EQ(m_alerts->shown().size(), 4U);
}

// Restart: the program starts itself anew with the images it lists, in
// their order, and ends, the new language on disk for the new start.
TEST_F(PrefGeneralViewTest, RestartRelaunchesTheProgram)
{
    // The forked child writes into this test's sandbox, where the parent reads.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString file = SettingsStore::standard().filePath();
    QList<Url> images;
    for (const char* name : { "d.png", "b.png", "c.png", "a.png" })
        images << Url::fileURLWithPath(m_sandbox.writeFile(QLatin1String(name), "listed"), false);
    ASSERT_TRUE(GlobalViewModel::shared().addImageFiles(images));
    EXPECT_EXIT(
        {
            Desktop::setOpener(std::make_shared<AnnouncingDesktopOpener>());
            m_alerts->setResponse(alertFirstButtonReturn);
            pick(m_page->languagePicker(), MLang::japan);
        },
        ::testing::ExitedWithCode(0),
        "new instance requested with \\[/.*/d\\.png\\|/.*/b\\.png\\|/.*/c\\.png\\|/.*/a\\.png\\]");
    const QSettings stored(file, QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("AppleLanguages")).toString(), QStringLiteral("ja"));
    EXPECT_EQ(stored.value(QStringLiteral("app_custom_language")).toString(), QStringLiteral("ja"));
}
