// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>

#include "app/AppOperations.h"
#include "app/ContentView.h"
#include "app/MainActionButtonView.h"
#include "app/MainBottomStateView.h"
#include "app/MainWindowText.h"
#include "app/OutputFolderView.h"
#include "app/ToastView.h"
#include "catalogue/MDBHelper.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/MText.h"
#include "foundation/image/UrlImage.h"
#include "foundation/text/UrlNaming.h"
#include "interface/theme/ThemePalette.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ImgTaskListModel.h"
#include "pipeline/TaskViewModel.h"
#include "settings/Keys.h"
#include "support/ImageCompare.h"
#include "support/SandboxTest.h"
#include "support/WidgetGrab.h"
#include "views/MColor.h"
#include "views/MWinKit.h"
#include "views/MainTableView.h"
#include "views/PrefViewModel.h"
#include "views/PrefWin.h"
#include "views/TableCellStyle.h"
#include "views/TaskTable.h"

namespace
{

// The contrast ratio of two opaque colours by their relative luminance, as
// the accessibility guidelines define it: 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// A colour, maybe translucent, painted over an opaque one.
QColor over(const QColor& color, const QColor& backdrop)
{
    const double a = color.alphaF();
    const auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(float(mix(color.redF(), backdrop.redF())),
        float(mix(color.greenF(), backdrop.greenF())),
        float(mix(color.blueF(), backdrop.blueF())));
}

} // namespace

// The main window's content: the road of a task from a drop to the files on
// disk, the main button in every state, the output-folder menu, the toast
// and the tip bar. Each test runs in a process of its own.
class ContentViewTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        m_view = std::make_unique<ContentView>(vm(), settings());
        m_view->resize(600, 500);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void TearDown() override
    {
        m_view.reset();
        SandboxTest::TearDown();
    }

    static GlobalViewModel& vm() { return GlobalViewModel::shared(); }
    static SettingsStore& settings() { return SettingsStore::standard(); }
    // The task has said so and has been let go.
    static bool finished() { return vm().taskActionState() == ActionTaskState::finished && !vm().aiImageTask(); }

    // A photo-like picture of 24 x 16 pixels in the format its name says.
    Url photo(const QString& name)
    {
        const cv::Mat pixels = TestImages::gradient(24, 16, 3);
        const QImage picture(pixels.data, 24, 16, static_cast<qsizetype>(pixels.step), QImage::Format_BGR888);
        const QString path = m_sandbox.path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(picture.save(path));
        return Url::fileURLWithPath(path);
    }

    // Drops the data on the working area as a file manager does.
    void drop(std::unique_ptr<QMimeData> data) const
    {
        QWidget* area = m_view->workingArea();
        const QPointF at(area->width() / 2.0, area->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        if (!enter.isAccepted())
            return;
        QDropEvent dropped(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &dropped);
    }

    static std::unique_ptr<QMimeData> files(const QList<Url>& urls)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> list;
        for (const Url& url : urls)
            list << url.toQUrl();
        data->setUrls(list);
        return data;
    }

    template <typename T> T* find(const QString& name) const { return m_view->findChild<T*>(name); }
    QPushButton* mainButton() const { return find<QPushButton>(QStringLiteral("mainButton")); }

    std::unique_ptr<ContentView> m_view;
};

// The whole road with the shipped model: two photos dropped, the output
// folder asked for by the main button, both enlarged and written under their
// names, the reveal button shown; a second run names its results anew and
// replaces nothing.
TEST_F(ContentViewTest, DroppedPhotosAreEnlargedIntoTheChosenFolder)
{
    MDBHelper::shared().startupTask();
    vm().setModels(MDBHelper::shared().getDownloadedModels());
    vm().checkSelectionModelKey();
    ASSERT_EQ(vm().selectionModelKey(), QStringLiteral("RealESRGAN_x4plus"));
    const Url beach = photo(QStringLiteral("in/beach.png"));
    const Url forest = photo(QStringLiteral("in/forest.jpg"));
    m_sandbox.makeDir(QStringLiteral("in/folder"));
    drop(files({ beach, Url::fileURLWithPath(m_sandbox.path(QStringLiteral("in/folder")), true), forest }));
    ASSERT_TRUE(waitUntil([] { return vm().actionImgs().size() == 2; }));
    EXPECT_EQ(loggedLines().filter(QStringLiteral("[Info] Drag file in [")).size(), 1);
    EXPECT_EQ(mainButton()->text(), MainWindowText::textSelectOutputFolderThenS());

    const Url out = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("out")), true);
    m_panels->setOpenAnswer({ panelResponseOK, { out } });
    QTest::mouseClick(mainButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return finished(); }, 180000));
    const QStringList names = { QStringLiteral("beach-96x64@4x.png"), QStringLiteral("forest-96x64@4x.jpg") };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(UrlExt::getDimensions(out.appendingPathComponent(name)), QSize(96, 64));
    }
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("revealButton"))->isVisible());
    EXPECT_EQ(mainButton()->text(), MainWindowText::textSelectImages());
    ASSERT_TRUE(find<OutputFolderView>(QStringLiteral("outputFolderView"))->isVisible());
    const QByteArray first = m_sandbox.readFile(QStringLiteral("out/") + names[0]);

    // Again: the same photos as new rows, results under new names.
    drop(files({ beach, forest }));
    ASSERT_TRUE(waitUntil([] { return vm().actionImgs().size() == 4; }));
    EXPECT_EQ(mainButton()->text(), MainWindowText::textStartProcessImages());
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return finished(); }, 180000));
    const QStringList written = QDir(out.path()).entryList(QDir::Files);
    EXPECT_EQ(written.size(), 4) << written.join(u' ').toStdString();
    EXPECT_EQ(written.filter(QStringLiteral("_")).size(), 2);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("out/") + names[0]), first);
}

// Only local files are taken: text is not offered, a drop of no file adds
// nothing.
TEST_F(ContentViewTest, OnlyLocalFilesAreDropped)
{
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("/in/a.png"));
    drop(std::move(text));
    auto web = std::make_unique<QMimeData>();
    web->setUrls({ QUrl(QStringLiteral("https://example.org/a.png")) });
    drop(std::move(web));
    QCoreApplication::processEvents();
    EXPECT_TRUE(vm().actionImgs().isEmpty());
    EXPECT_TRUE(loggedLines().filter(QStringLiteral("Drag file in")).isEmpty());
}

// The main button's label, first match of its table, and its action.
TEST_F(ContentViewTest, MainButtonFollowsTheTaskState)
{
    struct Case {
        ActionTaskState state;
        bool folder;
        bool rows;
        QString label;
    };
    const Case cases[] = {
        { ActionTaskState::stopping, true, true, QString() },
        { ActionTaskState::running, false, true, MainWindowText::textStopTask() },
        { ActionTaskState::inited, false, true, MainWindowText::textSelectOutputFolderThenS() },
        { ActionTaskState::inited, false, false, MainWindowText::textSelectImages() },
        { ActionTaskState::finished, true, true, MainWindowText::textSelectImages() },
        { ActionTaskState::inited, true, true, MainWindowText::textStartProcessImages() },
        { ActionTaskState::inited, true, false, MainWindowText::textSelectImages() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state) * 4 + c.folder * 2 + c.rows);
        EXPECT_EQ(MainActionButtonView::label(c.state, c.folder, c.rows), c.label);
    }

    // Empty list: Return chooses images.
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    EXPECT_EQ(m_panels->openRequests().size(), 1U);
    EXPECT_TRUE(m_panels->openRequests().back().canChooseFiles);
    EXPECT_FALSE(find<QToolButton>(QStringLiteral("revealButton"))->isVisible());

    // Running: no Return; a click asks the task to stop; stopping shows the
    // spinner and takes no click.
    vm().addImageFiles({ photo(QStringLiteral("a.png")) });
    const auto task = TaskViewModel::create(RModel(), vm().actionImgs(), TaskOptions(), Url());
    vm().setTaskViewModel(task);
    vm().setTaskActionState(ActionTaskState::running);
    EXPECT_EQ(mainButton()->text(), MainWindowText::textStopTask());
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    EXPECT_EQ(vm().taskActionState(), ActionTaskState::running);
    QTest::mouseClick(mainButton(), Qt::LeftButton);
    EXPECT_EQ(task->actionState(), ActionTaskState::stopping);
    EXPECT_EQ(vm().taskActionState(), ActionTaskState::stopping);
    EXPECT_FALSE(mainButton()->isEnabled());
    EXPECT_TRUE(find<QWidget>(QStringLiteral("stoppingLabel"))->isVisible());

    // Finished: the reveal button, and the main button chooses images.
    vm().setTaskActionState(ActionTaskState::finished);
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("revealButton"))->isVisible());
    EXPECT_EQ(find<QToolButton>(QStringLiteral("revealButton"))->toolTip(), MainWindowText::textOpenOutputFolder());
    QTest::mouseClick(mainButton(), Qt::LeftButton);
    EXPECT_EQ(m_panels->openRequests().size(), 2U);
    // "+" chooses images in every state.
    vm().setTaskActionState(ActionTaskState::running);
    QTest::mouseClick(find<QToolButton>(QStringLiteral("addButton")), Qt::LeftButton);
    EXPECT_EQ(m_panels->openRequests().size(), 3U);
    vm().setTaskViewModel(nullptr);
}

// The output-folder menu: shown while folders are remembered, its first
// entry, labelled with what it does, clears the choice, the others choose a
// remembered folder; the open button is there while a folder is chosen.
TEST_F(ContentViewTest, OutputFolderMenuChoosesAmongTheRememberedFolders)
{
    auto* view = find<OutputFolderView>(QStringLiteral("outputFolderView"));
    auto* label = find<QToolButton>(QStringLiteral("outputFolderMenu"));
    auto* open = find<QToolButton>(QStringLiteral("openOutputFolder"));
    EXPECT_FALSE(view->isVisible());

    const Url first = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("first")), true);
    const Url second = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("second")), true);
    vm().setOutputHistorys({ second, first });
    vm().setOutputFolder(std::nullopt);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(label->text(), MainWindowText::textOutputFolder() + QStringLiteral(": "));
    EXPECT_FALSE(open->isVisible());

    QList<QAction*> items = view->menu()->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), MainWindowText::textAskForOutputFolderAtStart());
    EXPECT_NE(items[0]->text(), QStringLiteral("textAskForOutputFolderAtStart")) << "the tables hold it";
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[3]->text(), UrlExt::friendlyFolderPath(first));
    view->menu()->popup(label->mapToGlobal(QPoint(0, label->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->menu()));
    WidgetGrab::keepShot(*view->menu(), QStringLiteral("output-folder-menu"));
    view->menu()->close();
    items[3]->trigger();
    EXPECT_EQ(vm().outputFolder(), first);
    EXPECT_EQ(
        label->text(), MainWindowText::textOutputFolder() + QStringLiteral(": ") + UrlExt::friendlyFolderPath(first));
    EXPECT_TRUE(open->isVisible());
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(m_desktop->shownFolders(), QList<QUrl>({ first.toQUrl() }));

    view->menu()->actions().first()->trigger();
    EXPECT_EQ(vm().outputFolder(), std::nullopt);
    EXPECT_FALSE(open->isVisible());
    EXPECT_EQ(mainButton()->text(), MainWindowText::textSelectImages());

    vm().setOutputHistorys({});
    EXPECT_FALSE(view->isVisible());
}

// The toast: shown while asked for, with its text; a click or two seconds
// close it and clear the request.
TEST_F(ContentViewTest, ToastShowsForTwoSecondsOrUntilClicked)
{
    auto* toast = find<ToastView>(QStringLiteral("toastView"));
    vm().setShowToastString(QStringLiteral("Pasted"));
    vm().setShowToast(true);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->text(), QStringLiteral("Pasted"));
    QTest::mouseClick(toast, Qt::LeftButton);
    EXPECT_FALSE(toast->isVisible());
    EXPECT_FALSE(vm().showToast());

    vm().setShowToast(true);
    ASSERT_TRUE(toast->isVisible());
    EXPECT_TRUE(waitUntil([] { return !vm().showToast(); }, ToastView::durationMs + 2000));
    EXPECT_FALSE(toast->isVisible());
}

// The toast's box holds its whole text inside its padding, descenders
// included: a short text on one line, a long one wrapped onto several, in
// either look.
TEST_F(ContentViewTest, ToastBoxHoldsItsWholeText)
{
    auto* toast = find<ToastView>(QStringLiteral("toastView"));
    const QMargins padding(ToastView::padding, ToastView::padding, ToastView::padding, ToastView::padding);
    const QString texts[] = {
        QStringLiteral("Pasted, typography gyp"),
        QStringLiteral("A longer notice, jumping quickly by the lazy grey fox, that wraps onto several lines gyp"),
    };
    for (const bool light : { true, false }) {
        settings().set(Keys::colorSchemeLight, light);
        ThemePalette::applyToApplication(light);
        for (const QString& text : texts) {
            SCOPED_TRACE((light ? "light: " : "dark: ") + text.toStdString());
            vm().setShowToastString(text);
            vm().setShowToast(true);
            ASSERT_TRUE(toast->isVisible());
            const QRect inside = toast->rect().marginsRemoved(padding);
            const QRect needed
                = QFontMetrics(toast->font()).boundingRect(QRect(0, 0, inside.width(), 10000), Qt::TextWordWrap, text);
            EXPECT_GE(inside.height(), needed.height());
            EXPECT_LE(toast->width(), m_view->workingArea()->width());

            // The ink: every pixel of the text's colour lies within the box,
            // at least half its padding away from its edges.
            const QImage shot = WidgetGrab::grab(*toast);
            const QColor ink = toast->palette().color(toast->foregroundRole());
            int top = shot.height();
            int bottom = -1;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = padding.left(); x < shot.width() - padding.right(); ++x) {
                    if (WidgetGrab::near(shot.pixelColor(x, y), ink, 40)) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            ASSERT_GE(bottom, 0) << "no text drawn";
            EXPECT_GE(top, padding.top() / 2);
            EXPECT_LT(bottom, shot.height() - padding.bottom() / 2);
            WidgetGrab::keepShot(*toast,
                QStringLiteral("toast-%1-%2")
                    .arg(light ? QStringLiteral("light") : QStringLiteral("dark"))
                    .arg(text.size()));
            vm().setShowToast(false);
        }
    }
}

// Paste adds copied image files and says so; https text offers addresses
// that are no local files, so nothing is added and nothing shown.
TEST_F(ContentViewTest, PasteAddsCopiedFilesOnly)
{
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("see\nhttps://example.org/photo.png\n"));
    text->setUrls({ photo(QStringLiteral("ignored.png")).toQUrl() });
    m_clipboard->fill(std::move(text));
    AppOperations::pasteFromPasteboard(vm());
    EXPECT_TRUE(vm().actionImgs().isEmpty());
    EXPECT_FALSE(vm().showToast());

    auto copied = std::make_unique<QMimeData>();
    copied->setUrls({ photo(QStringLiteral("a.png")).toQUrl(),
        Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("b.pdf"), "%PDF-1.4")).toQUrl() });
    m_clipboard->fill(std::move(copied));
    AppOperations::pasteFromPasteboard(vm());
    EXPECT_EQ(vm().actionImgs().size(), 1);
    EXPECT_TRUE(find<ToastView>(QStringLiteral("toastView"))->isVisible());
    EXPECT_EQ(find<ToastView>(QStringLiteral("toastView"))->text(), MainWindowText::textPasteDone());
}

// The tip bar opens the file-manager page and follows its setting live.
TEST_F(ContentViewTest, TipBarOpensTheIntegrationPage)
{
    auto* tip = find<MainBottomStateView>(QStringLiteral("mainBottomStateView"));
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->text(), QStringLiteral("💡 ") + MainWindowText::textEmbedLumvaneWithMacosFinderTips());
    QTest::mouseClick(tip, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] {
        return MWinKit::prefWin() && MWinKit::prefWin()->isVisible()
            && MWinKit::prefWin()->prefViewModel()->selectedTab() == QStringLiteral("prefFinder");
    }));
    settings().set(Keys::embedFinderBottomTips, false);
    EXPECT_FALSE(tip->isVisible());
    settings().set(Keys::embedFinderBottomTips, true);
    EXPECT_TRUE(tip->isVisible());
}

// Text that must be read, secondary and tertiary lines included, stands at
// least 4.5:1 from what it is painted on, in either look: the tip on its
// tinted bar, sizes and dimensions on the task table's rows, faint captions
// on the window and in lists.
TEST_F(ContentViewTest, TextsThatMustBeReadStandOutInBothLooks)
{
    constexpr double readable = 4.5;
    vm().addImageFiles({ photo(QStringLiteral("a.png")), photo(QStringLiteral("b.png")) });
    auto* tip = find<MainBottomStateView>(QStringLiteral("mainBottomStateView"));
    const auto* tipText = tip->findChild<QLabel*>();
    ASSERT_NE(tipText, nullptr);
    const TaskTable* table = find<MainTableView>(QStringLiteral("mainTableView"))->table();
    for (const bool light : { true, false }) {
        SCOPED_TRACE(light ? "light" : "dark");
        settings().set(Keys::colorSchemeLight, light);
        ThemePalette::applyToApplication(light);
        const QPalette window = m_view->palette();
        const QColor bar = over(MColor::borderColor().toQColor(), window.color(QPalette::Window));
        EXPECT_GE(contrast(tipText->palette().color(tipText->foregroundRole()), bar), readable);

        const QPalette rows = table->palette();
        for (const QPalette::ColorRole role : { QPalette::Base, QPalette::AlternateBase }) {
            SCOPED_TRACE(role);
            const QColor row = rows.color(role);
            EXPECT_GE(contrast(over(TableCellStyle::tertiaryColor(rows, false), row), row), readable);
            EXPECT_GE(contrast(rows.color(QPalette::PlaceholderText), row), readable);
            EXPECT_GE(contrast(rows.color(QPalette::Text), row), readable);
        }
        EXPECT_GE(contrast(window.color(QPalette::PlaceholderText), window.color(QPalette::Window)), readable);
        EXPECT_GE(contrast(window.color(QPalette::WindowText), window.color(QPalette::Window)), readable);
        QCoreApplication::processEvents();
        WidgetGrab::keepShot(*m_view, light ? QStringLiteral("content-light") : QStringLiteral("content-dark"));
    }
}
