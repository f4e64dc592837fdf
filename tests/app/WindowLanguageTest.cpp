// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/RModel.h"
#include "catalogue/SqliteConnection.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/Bundle.h"
#include "foundation/text/LibraryBundle.h"
#include "foundation/text/MText.h"
#include "interface/widgets/TextView.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/AppText.h"
#include "settings/InterfaceLanguage.h"
#include "settings/Keys.h"
#include "settings/MLang.h"
#include "settings/ProgramIdentity.h"
#include "support/SandboxTest.h"
#include "support/WidgetGrab.h"
#include "views/LightDarkViewModifier.h"
#include "views/MWinKit.h"
#include "views/MainTableView.h"
#include "views/ModelSelectorView.h"
#include "views/PrefTabs.h"
#include "views/PrefView.h"
#include "views/PrefWin.h"

// The programs' windows started in another language than English: their
// menus, labels, tooltips and lists show the application's texts from that
// language's table, and none of the application's English texts is left.
// The expected texts are read from the staged tables themselves, so the
// check does not go through the lookup it tests.

namespace
{

QJsonObject tableOf(const Bundle& bundle, const QString& localization)
{
    const auto url
        = bundle.url(QStringLiteral("Localizable"), QStringLiteral("json"), localization + QStringLiteral(".lproj"));
    if (!url)
        return {};
    QFile file(url->path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString plain(const QString& text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

void addActionTexts(const QList<QAction*>& actions, QStringList& texts)
{
    for (const QAction* action : actions) {
        texts << action->text() << action->toolTip();
        if (const QMenu* menu = action->menu()) {
            texts << menu->title();
            addActionTexts(menu->actions(), texts);
        }
    }
}

// Every text the window shows or can show: titles, labels, buttons, menu
// entries, tooltips, drop-down entries and the cells of its lists.
QStringList shownTexts(const QWidget& root)
{
    QStringList texts;
    QList<const QWidget*> widgets { &root };
    for (const QWidget* child : root.findChildren<QWidget*>())
        widgets << child;
    for (const QWidget* widget : widgets) {
        texts << widget->windowTitle() << plain(widget->toolTip());
        addActionTexts(widget->actions(), texts);
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << plain(label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        if (const auto* view = qobject_cast<const TextView*>(widget))
            texts << view->text();
        if (const auto* menu = qobject_cast<const QMenu*>(widget))
            texts << menu->title();
        if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        if (const auto* list = qobject_cast<const QAbstractItemView*>(widget); list && list->model()) {
            const QAbstractItemModel& model = *list->model();
            for (int row = 0; row < model.rowCount(); ++row) {
                for (int column = 0; column < model.columnCount(); ++column) {
                    const QModelIndex index = model.index(row, column);
                    texts << model.data(index, Qt::DisplayRole).toString()
                          << model.data(index, Qt::ToolTipRole).toString();
                }
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

} // namespace

// Names the cases by language code.
void PrintTo(MLang lang, std::ostream* out) { *out << MLangs::rawValue(lang).toStdString(); }

class WindowLanguageTest : public SandboxTest, public ::testing::WithParamInterface<MLang>
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        delete MWinKit::prefWin();
        const QString localization = MLangs::rawValue(GetParam());
        m_table = tableOf(Bundle::main(), localization);
        m_english = tableOf(Bundle::main(), QStringLiteral("en"));
        m_libraryEnglish = tableOf(libraryBundle(), QStringLiteral("en"));
        m_library = tableOf(libraryBundle(), localization);
        ASSERT_FALSE(m_table.isEmpty()) << localization.toStdString();
        ASSERT_FALSE(m_library.isEmpty()) << localization.toStdString();
        ASSERT_FALSE(m_english.isEmpty());
    }
    void TearDown() override
    {
        delete MWinKit::prefWin();
        SandboxTest::TearDown();
    }

    // The language picked in the preferences at an earlier run, applied as
    // each program's main() does before it reads a text; whether the process
    // shows it. A program reads each text once and keeps it for its life
    // (another language takes a restart), so a process shows one language:
    // that of its first case, when no text was read before it (not so when
    // other suites ran first in the process). A case of another language
    // runs in a process of its own, as ctest runs every case.
    [[nodiscard]] bool startIn(MLang lang) const
    {
        static const bool noTextRead = MText::lookupCount() == 0;
        SettingsStore::standard().set(Keys::appCustomLanguage, lang);
        InterfaceLanguage::storeForNextStart(lang);
        InterfaceLanguage::applyAtStart(*qApp);
        LightDarkViewModifier::install();
        const QString probe = QStringLiteral("textVersion2WillGenerateMor");
        static const std::optional<MLang> shown
            = noTextRead && AppText::localizedAppText(probe) == translated(probe) ? std::optional(lang) : std::nullopt;
        return shown == lang;
    }

    // The language's text of a key, from the application's table ("text...")
    // or the library's ("sys...").
    QString translated(const QString& key) const
    {
        return (key.startsWith(QLatin1String("sys")) ? m_library : m_table).value(key).toString();
    }
    QString english(const QString& key) const
    {
        return (key.startsWith(QLatin1String("sys")) ? m_libraryEnglish : m_english).value(key).toString();
    }

    // Each key's text of the language is among the texts (as a whole text or
    // inside one: some are shown after a step number or a symbol), and
    // differs from the English one, so finding it proves the language.
    void expectShown(const QStringList& texts, const QStringList& keys, const char* where) const
    {
        for (const QString& key : keys) {
            const QString text = translated(key);
            ASSERT_FALSE(text.isEmpty()) << key.toStdString();
            EXPECT_NE(text, english(key)) << key.toStdString();
            const bool found
                = std::any_of(texts.begin(), texts.end(), [&](const QString& shown) { return shown.contains(text); });
            EXPECT_TRUE(found) << where << " lacks " << key.toStdString() << " \"" << text.toStdString() << '"';
        }
    }

    // No text is an English application text that the language translates
    // (a text the library's English table holds as well is left out: the
    // library's tables come apart from these).
    void expectNoEnglish(const QStringList& texts, const char* where) const
    {
        QStringList library;
        for (auto it = m_libraryEnglish.begin(); it != m_libraryEnglish.end(); ++it)
            library << it.value().toString();
        for (auto it = m_english.begin(); it != m_english.end(); ++it) {
            const QString english = it.value().toString();
            if (english.isEmpty() || translated(it.key()).contains(english) || library.contains(english))
                continue;
            for (const QString& shown : texts) {
                const QString bare = shown.section(QLatin1Char(' '), shown.at(0).isLetter() ? 0 : 1);
                EXPECT_FALSE(bare == english || (english.size() >= 12 && shown.contains(english)))
                    << where << " shows the English " << it.key().toStdString() << ": \"" << shown.toStdString() << '"';
            }
        }
    }

    // The texts of the preferences window on each page that shows the
    // application's texts, collected while the page is up (a page is made
    // when its tab is shown); the general page's shot is kept as shotName,
    // the others' as shotName-<tab>.
    QStringList preferencesTexts(const QString& shotName)
    {
        QStringList texts;
        for (const QString& tab : { PrefTabs::prefModels, PrefTabs::prefFinder, PrefTabs::prefGenerate }) {
            MWinKit::showPrefWin(nullptr, tab);
            PrefWin* win = MWinKit::prefWin();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(win));
            EXPECT_TRUE(waitUntil([&] { return win->prefView()->page() && win->selectedItemIdentifier() == tab; }));
            QCoreApplication::processEvents();
            texts << shownTexts(*win);
            WidgetGrab::keepShot(*win, tab == PrefTabs::prefGenerate ? shotName : shotName + QLatin1Char('-') + tab);
        }
        return texts;
    }

    QString shotName(const char* window) const
    {
        return QStringLiteral("i18n-") + MLangs::rawValue(GetParam()) + QLatin1Char('-') + QLatin1String(window);
    }

    QJsonObject m_table;
    QJsonObject m_english;
    QJsonObject m_libraryEnglish;
    QJsonObject m_library;
};

// The main program as it starts: its window with its menus, toolbar and
// content in the language (library and application texts), the
// toast of a paste, and the preferences window opened from its menu.
TEST_P(WindowLanguageTest, MainProgramWindows)
{
    if (!startIn(GetParam()))
        GTEST_SKIP() << "this process already shows another language";
    AppDelegate delegate(SettingsStore::standard());
    delegate.start();
    MainWindow* window = delegate.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    const QStringList shown = shownTexts(*window);
    expectShown(shown,
        { QStringLiteral("sysView"),
            QStringLiteral("sysEdit"),
            QStringLiteral("sysPreferences"),
            QStringLiteral("sysSelectAll"),
            QStringLiteral("sysQuit"),
            QStringLiteral("textSelectImages"),
            QStringLiteral("textScale"),
            QStringLiteral("textAddDemoImages"),
            QStringLiteral("textAskForOutputFolderAtStart"),
            QStringLiteral("textEmbedLumvaneWithMacosFinderTips") },
        "main window");
    expectNoEnglish(shown, "main window");
    WidgetGrab::keepShot(*window, shotName("main"));

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QString path = m_sandbox.path(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(path, "PNG"));
    auto data = std::make_unique<QMimeData>();
    data->setUrls({ QUrl::fromLocalFile(path) });
    m_clipboard->fill(std::move(data));
    window->findChild<QAction*>(QStringLiteral("pasteItem"))->trigger();
    EXPECT_EQ(delegate.globalViewModel()->showToastString(), translated(QStringLiteral("textPasteDone")));

    window->findChild<QAction*>(QStringLiteral("preferencesItem"))->trigger();
    const QStringList prefs = preferencesTexts(shotName("prefs"));
    expectShown(prefs,
        { QStringLiteral("textCleanSavedOutputHistory"),
            QStringLiteral("textByDefaultEachSelectedOutput"),
            QStringLiteral("textShowBottomStatusbarEmbedTip"),
            QStringLiteral("textEasyForDragFileToAddImages"),
            QStringLiteral("textMName_u2net"),
            QStringLiteral("textMDesc_u2net"),
            QStringLiteral("textMName_pen"),
            QStringLiteral("textClickToDownloadAiModel"),
            QStringLiteral("textEmbedLumvaneWithMacosFinder"),
            QStringLiteral("textOpenFinderExtension"),
            QStringLiteral("textClickHereOpen"),
            QStringLiteral("textCheckedLumvaneOption") },
        "preferences");
    expectNoEnglish(prefs, "preferences");
}

// The views both programs' windows are built from: the model selector with
// its options and its two menus, and the task table with its context menu.
TEST_P(WindowLanguageTest, ModelSelectorAndTaskTable)
{
    if (!startIn(GetParam()))
        GTEST_SKIP() << "this process already shows another language";
    MDBHelper::shared().initModels();
    GlobalViewModel& state = GlobalViewModel::shared();
    SqliteConnection db = MDBHelper::shared().openDatabase();
    state.setModels(RModel::all(db));

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new ModelSelectorView(state, &window));
    layout->addWidget(new MainTableView(state, 8, &window), 1);
    window.resize(640, 360);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    WidgetGrab::keepShot(window, shotName("views"));

    const QStringList texts = shownTexts(window);
    expectShown(texts,
        { QStringLiteral("textScale"),
            QStringLiteral("textReduceDenoise"),
            QStringLiteral("textStyle"),
            QStringLiteral("textBlur"),
            QStringLiteral("textThin"),
            QStringLiteral("textThick"),
            QStringLiteral("textGetAiModel"),
            QStringLiteral("textMName_colorizerA"),
            QStringLiteral("textMName_pen"),
            QStringLiteral("textCompressOutFileToWebpFo"),
            QStringLiteral("textAppendWidthXHeightToFil"),
            QStringLiteral("textPreviewImageInCell"),
            QStringLiteral("textTurnResultToNewTask") },
        "model selector and task table");
    expectNoEnglish(texts, "model selector and task table");
}

// The Quick Action keeps its own settings, so its own stored language: its
// preferences window follows that one.
TEST_P(WindowLanguageTest, QuickActionPreferences)
{
    if (!startIn(GetParam()))
        GTEST_SKIP() << "this process already shows another language";
    ProgramIdentity::install(Program::quickAction);
    SettingsStore::resetStandard();
    ASSERT_TRUE(startIn(GetParam()));
    MDBHelper::shared().startupTask();

    const QStringList prefs = preferencesTexts(shotName("quick-action-prefs"));
    expectShown(prefs,
        { QStringLiteral("textCleanSavedOutputHistory"),
            QStringLiteral("textIntegrateWithFindersQuickAc"),
            QStringLiteral("textMName_RealESRGAN_x4plus_Large"),
            QStringLiteral("textMDesc_animegan"),
            QStringLiteral("textYouCanDirectUseFindersQuick") },
        "Quick Action preferences");
    expectNoEnglish(prefs, "Quick Action preferences");

    delete MWinKit::prefWin();
    ProgramIdentity::install(Program::app);
    SettingsStore::resetStandard();
}

INSTANTIATE_TEST_SUITE_P(Languages,
    WindowLanguageTest,
    ::testing::Values(MLang::japan, MLang::german, MLang::thai),
    [](const ::testing::TestParamInfo<MLang>& info) { return MLangs::rawValue(info.param).toStdString(); });
