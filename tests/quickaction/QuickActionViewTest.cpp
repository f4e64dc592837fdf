// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "catalogue/MAppGroup.h"
#include "catalogue/MDBHelper.h"
#include "foundation/system/XdgDirs.h"
#include "foundation/image/Image.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/MText.h"
#include "interface/progress/ProgressSpinner.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ImgTaskListModel.h"
#include "pipeline/QuickActionHost.h"
#include "quickaction/QuickActionView.h"
#include "settings/AppText.h"
#include "settings/ProgramIdentity.h"
#include "support/ControlledEngine.h"
#include "support/ImageCompare.h"
#include "support/SandboxTest.h"
#include "support/TestModels.h"
#include "support/WidgetGrab.h"
#include "views/MWinKit.h"
#include "views/MainTableView.h"
#include "views/ModelSelectorView.h"
#include "views/PrefTabs.h"
#include "views/PrefWin.h"

namespace
{

// Holds the model's first run until the test lets it go, so a test sees the
// window while a row is being made. Let go at the latest when it goes.
class FirstRunGate final
{
public:
    ~FirstRunGate() { release(); }

    // The engine's hook: called on the host's thread before each run.
    void enter(int run)
    {
        if (run != 1)
            return;
        m_entered = true;
        m_released.wait();
    }
    bool entered() const { return m_entered; }
    void release()
    {
        if (!m_releasedOnce.exchange(true))
            m_release.set_value();
    }

private:
    std::atomic<bool> m_entered = false;
    std::atomic<bool> m_releasedOnce = false;
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
};

} // namespace

// The window over a state object of its own, whose model runs can be held,
// and the desktop host with the test's files. Each test runs in a process of
// its own.
class QuickActionViewTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        ProgramIdentity::install(Program::quickAction);
        SandboxTest::SetUp();
        MDBHelper::shared().initModels();
        TestModels::compile(QStringLiteral("sr_free_x4.mlmodel"),
            MAppGroup::modelsDir() + QStringLiteral("/RealESRGAN_x4plus.mlmodelc"));
        m_vm = std::make_unique<GlobalViewModel>(SettingsStore::standard(),
            MDBHelper::shared(),
            ControlledEngine::loader(
                std::make_shared<std::atomic<int>>(), [gate = m_gate](int run) { gate->enter(run); }));
        ASSERT_EQ(m_vm->selectionModelKey(), QStringLiteral("RealESRGAN_x4plus"));
    }

    void TearDown() override
    {
        m_gate->release();
        m_view.reset();
        m_host.reset();
        m_vm.reset();
        ProgramIdentity::install(Program::app);
        SandboxTest::TearDown();
    }

    // A picture of that pixel size at the sandbox path.
    Url image(const QString& name, int width = 13, int height = 17) const
    {
        const QFileInfo info(m_sandbox.path(name));
        QDir().mkpath(info.absolutePath());
        Url url = Url::fileURLWithPath(info.absoluteFilePath(), false);
        EXPECT_TRUE(Image(TestImages::gradient(width, height, 3)).writeImage(url, 1.0));
        return url;
    }

    // The program's start with these command-line arguments: the host's
    // request handed to the state object, the window made and shown at
    // once. No event has been handled yet, so the files are still being
    // read.
    void open(const QStringList& arguments)
    {
        m_host = std::make_shared<QuickActionHost>(QuickActionHost::fileURLs(arguments));
        QObject::connect(
            m_host.get(), &QuickActionHost::placementFailed, m_vm.get(), &GlobalViewModel::reportPlacementFailure);
        m_finished = std::make_unique<QSignalSpy>(m_host.get(), &QuickActionHost::finished);
        m_vm->receiveExtensionContext(m_host);
        m_view = std::make_unique<QuickActionView>(*m_vm);
        m_view->show();
    }

    // Waits until the request's files are rows and the window has the
    // keyboard.
    void waitForRows(qsizetype rows) const
    {
        ASSERT_TRUE(waitUntil(
            [this, rows] { return m_vm->state() == XStateQuickAction::inited && m_vm->actionImgs().size() == rows; }));
        m_view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
    }

    template <typename T> T* child(const char* name) const
    {
        auto* found = m_view->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool shown(const char* name) const
    {
        const QWidget* widget = child<QWidget>(name);
        return widget && widget->isVisibleTo(m_view.get());
    }

    // What the action row shows, by object name, in order.
    QStringList actionRow() const
    {
        QStringList names;
        for (const char* name : { "startButton", "closeButton", "stopButton", "stoppingNotice" }) {
            if (shown(name))
                names << QString::fromLatin1(name);
        }
        return names;
    }

    ImgTaskVM row(const Url& source) const
    {
        for (const ImgTaskVM& r : m_vm->actionImgs()) {
            if (r.srcImgURL() == source)
                return r;
        }
        ADD_FAILURE() << "no row for " << source.path().toStdString();
        return {};
    }

    QStringList filesIn(const QString& folder) const
    {
        QStringList names = QDir(m_sandbox.path(folder)).entryList(QDir::Files);
        names.sort();
        return names;
    }

    static QStringList cachedFiles()
    {
        QStringList files;
        QDirIterator it(XdgDirs::cacheHome(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    void pressReturn() const { QTest::keyClick(m_view.get(), Qt::Key_Return); }

    std::shared_ptr<FirstRunGate> m_gate = std::make_shared<FirstRunGate>();
    std::unique_ptr<GlobalViewModel> m_vm;
    std::shared_ptr<QuickActionHost> m_host;
    std::unique_ptr<QSignalSpy> m_finished;
    std::unique_ptr<QuickActionView> m_view;
};

// While the files are read only the spinner shows in the file area and
// Start cannot be pressed yet; then the table lists the images alone. The
// header has the icon, the title and the gear, which opens the preferences
// on the general page; below the table, the files left out with the reason.
// A request without images lists what was left out and offers no Start.
TEST_F(QuickActionViewTest, ShowsTheSpinnerUntilTheImagesAreListed)
{
    const Url a = image(QStringLiteral("in/a.png"));
    const Url b = image(QStringLiteral("in/b.jpg"));
    const QString notes = m_sandbox.writeFile(QStringLiteral("in/notes.txt"), "not a picture");
    open({ a.path(), notes, b.path() });

    EXPECT_EQ(m_view->size(), QSize(600, 386));
    EXPECT_EQ(m_view->minimumSize(), m_view->maximumSize());
    EXPECT_EQ(m_view->windowTitle(), QStringLiteral("Lumvane Quick Action"));
    EXPECT_TRUE(shown("progressSmall"));
    EXPECT_FALSE(shown("fileList"));
    EXPECT_EQ(actionRow(), QStringList({ QStringLiteral("startButton"), QStringLiteral("closeButton") }));
    EXPECT_FALSE(child<QPushButton>("startButton")->isEnabled());
    // Laid out as the first frame is, with the files still being read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(shown("progressSmall"));
    WidgetGrab::keepShot(*m_view, QStringLiteral("qa-loading"));

    waitForRows(2);
    EXPECT_FALSE(shown("progressSmall"));
    EXPECT_TRUE(shown("fileList"));
    EXPECT_EQ(m_view->findChild<MainTableView*>()->corner(), 0);
    EXPECT_EQ(m_vm->rowsModel()->rowCount(), 2);
    EXPECT_TRUE(child<QPushButton>("startButton")->isEnabled());
    EXPECT_EQ(child<QPushButton>("startButton")->text(), AppText::textStartEnhance());
    EXPECT_EQ(child<QPushButton>("closeButton")->text(), MText::sysClose());
    EXPECT_EQ(child<QLabel>("title")->text(), QStringLiteral("Lumvane+"));
    EXPECT_EQ(child<QLabel>("title")->font().pixelSize(), 12);
    EXPECT_TRUE(shown("appIcon"));
    EXPECT_EQ(child<QWidget>("appIcon")->width(), 24);
    EXPECT_NE(m_view->findChild<ModelSelectorView*>(), nullptr);
    EXPECT_TRUE(shown("leftOutNotice"));
    // One line beside the table, the list in full in its tooltip.
    EXPECT_EQ(child<QLabel>("leftOutNotice")->text(),
        AppText::textFilesLeftOut() + QStringLiteral(" notes.txt (") + AppText::textFileIsNotAnImage()
            + QLatin1Char(')'));
    EXPECT_EQ(child<QLabel>("leftOutNotice")->toolTip(),
        AppText::textFilesLeftOut() + QStringLiteral("\nnotes.txt (") + AppText::textFileIsNotAnImage()
            + QLatin1Char(')'));
    // The controls sit at the bottom of the panel, inside it.
    const QWidget* actions = child<QWidget>("actionRow");
    EXPECT_GT(actions->mapTo(m_view.get(), QPoint(0, 0)).y(), 386 / 2);
    EXPECT_LE(actions->mapTo(m_view.get(), QPoint(0, actions->height())).y(), 386);
    WidgetGrab::keepShot(*m_view, QStringLiteral("qa-listing"));

    QTest::mouseClick(child<QPushButton>("prefButton"), Qt::LeftButton);
    ASSERT_NE(MWinKit::prefWin(), nullptr);
    EXPECT_TRUE(MWinKit::prefWin()->isVisible());
    EXPECT_TRUE(waitUntil([] { return MWinKit::prefWin()->selectedItemIdentifier() == PrefTabs::prefGenerate; }));
    MWinKit::prefWin()->close();

    // Nothing that is an image: the window says which files were left out
    // and why, and only Close is offered; Return does not start a request
    // that would do nothing.
    m_view.reset();
    const QString gone = m_sandbox.path(QStringLiteral("in/gone.png"));
    open({ notes, gone });
    waitForRows(0);
    EXPECT_FALSE(shown("progressSmall"));
    EXPECT_FALSE(shown("fileList"));
    EXPECT_TRUE(shown("leftOutNotice"));
    EXPECT_EQ(child<QLabel>("leftOutNotice")->text(),
        QStringList({ AppText::textFilesLeftOut(),
                        QStringLiteral("notes.txt (") + AppText::textFileIsNotAnImage() + QLatin1Char(')'),
                        QStringLiteral("gone.png (") + AppText::textFileIsMissing() + QLatin1Char(')') })
            .join(QLatin1Char('\n')));
    EXPECT_EQ(actionRow(), QStringList { QStringLiteral("closeButton") });
    WidgetGrab::keepShot(*m_view, QStringLiteral("qa-nothing-usable"));
    pressReturn();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_vm->qaState(), QAState::idle);
    QTest::mouseClick(child<QPushButton>("closeButton"), Qt::LeftButton);
    ASSERT_TRUE(m_finished->wait(5000));
    EXPECT_EQ(m_host->exitStatus(), 1);
}

// Return starts the run: Stop replaces Start and Close while the rows are
// made, Return does nothing more; once every row has its result beside its
// source (names with blanks and letters beyond ASCII, a file that is no
// image left alone) the request completes, the action row is empty and the
// exit status is 0.
TEST_F(QuickActionViewTest, ReturnStartsAndEveryResultIsPlacedBesideItsSource)
{
    const Url holiday = image(QStringLiteral("Mein Ordner/Ferien am Meer.png"));
    const Url accents = image(QStringLiteral("Mein Ordner/Café Zürich 日本.jpg"), 10, 12);
    const QString notes = m_sandbox.writeFile(QStringLiteral("Mein Ordner/Notiz zum Bild.txt"), "not a picture");
    const QString folder = QStringLiteral("Mein Ordner");
    open({ holiday.path(), notes, accents.absoluteString() });
    waitForRows(2);

    pressReturn();
    ASSERT_TRUE(waitUntil([this] { return m_gate->entered(); }));
    EXPECT_EQ(m_vm->qaState(), QAState::processing);
    EXPECT_EQ(actionRow(), QStringList { QStringLiteral("stopButton") });
    EXPECT_EQ(child<QPushButton>("stopButton")->text(), MText::sysStop());
    pressReturn();
    EXPECT_EQ(m_vm->qaState(), QAState::processing);
    WidgetGrab::keepShot(*m_view, QStringLiteral("qa-processing"));
    m_gate->release();

    ASSERT_TRUE(m_finished->wait(20000));
    EXPECT_EQ(m_vm->qaState(), QAState::finish);
    EXPECT_TRUE(actionRow().isEmpty());
    EXPECT_EQ(filesIn(folder),
        QStringList({ QStringLiteral("Café Zürich 日本-40x48@4x.jpg"),
            QStringLiteral("Café Zürich 日本.jpg"),
            QStringLiteral("Ferien am Meer-52x68@4x.png"),
            QStringLiteral("Ferien am Meer.png"),
            QStringLiteral("Notiz zum Bild.txt") }));
    EXPECT_EQ(Image::contentsOf(
                  Url::fileURLWithPath(m_sandbox.path(folder + QStringLiteral("/Café Zürich 日本-40x48@4x.jpg"))))
                  ->sizeReal(),
        QSizeF(40, 48));
    EXPECT_EQ(m_sandbox.readFile(folder + QStringLiteral("/Notiz zum Bild.txt")), QByteArray("not a picture"));
    EXPECT_EQ(row(holiday).state(), ImgProcessState::finished);
    EXPECT_EQ(row(accents).state(), ImgProcessState::finished);
    EXPECT_EQ(m_host->cancelErrorCode(), std::nullopt);
    EXPECT_EQ(m_host->exitStatus(), 0);
    EXPECT_TRUE(cachedFiles().isEmpty());
    WidgetGrab::keepShot(*m_view, QStringLiteral("qa-finished"));
}

// Stop while the first row is in the model: the stopping notice replaces
// Stop; the row finishes and its result is placed, the rows not reached
// stay as they were with nothing beside them, and the exit status says not
// every row got its result.
TEST_F(QuickActionViewTest, StopPlacesWhatFinishedAndLeavesTheRestUntouched)
{
    const QList<Url> sources = {
        image(QStringLiteral("one/a.png")), image(QStringLiteral("two/b.png")), image(QStringLiteral("three/c.png"))
    };
    open({ sources[0].path(), sources[1].path(), sources[2].path() });
    waitForRows(3);
    // The rows are asked for in list order, which is the order the loads
    // finished.
    const QList<ImgTaskVM> rows = m_vm->actionImgs();

    QTest::mouseClick(child<QPushButton>("startButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return m_gate->entered(); }));
    ASSERT_TRUE(
        waitUntil([&] { return m_vm->rowsModel()->row(rows[0].id())->state() == ImgProcessState::processing; }));
    QTest::mouseClick(child<QPushButton>("stopButton"), Qt::LeftButton);
    EXPECT_EQ(m_vm->qaState(), QAState::interrupt);
    EXPECT_EQ(actionRow(), QStringList { QStringLiteral("stoppingNotice") });
    EXPECT_EQ(child<QLabel>("stoppingText")->text(), MText::sysStopping() + QStringLiteral(" ..."));
    EXPECT_TRUE(m_view->findChild<QWidget*>(QStringLiteral("stoppingNotice"))
                    ->findChild<ProgressSpinner*>()
                    ->isVisibleTo(m_view.get()));
    EXPECT_FALSE(m_host->isFinished());
    WidgetGrab::keepShot(*m_view, QStringLiteral("qa-stopping"));
    m_gate->release();

    ASSERT_TRUE(m_finished->wait(20000));
    EXPECT_EQ(m_vm->qaState(), QAState::finish);
    EXPECT_TRUE(actionRow().isEmpty());
    const ImgTaskVM first = *m_vm->rowsModel()->row(rows[0].id());
    EXPECT_EQ(first.state(), ImgProcessState::finished);
    const Url source = rows[0].srcImgURL();
    const Url placed = source.deletingLastPathComponent().appendingPathComponent(
        QFileInfo(source.path()).completeBaseName() + QStringLiteral("-52x68@4x.png"), false);
    EXPECT_EQ(m_host->placedFiles(), QList<Url> { placed });
    EXPECT_TRUE(QFileInfo::exists(placed.path()));
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ImgTaskVM later = *m_vm->rowsModel()->row(rows[i].id());
        EXPECT_EQ(later.state(), ImgProcessState::inited);
        EXPECT_FALSE(later.resultImgURL());
        EXPECT_EQ(QDir(rows[i].srcImgURL().deletingLastPathComponent().path()).entryList(QDir::Files),
            QStringList { rows[i].srcImgURL().lastPathComponent() });
    }
    EXPECT_EQ(m_host->exitStatus(), 1);
    EXPECT_TRUE(cachedFiles().isEmpty());
}

// Close before the run, and the window manager's close button during it,
// cancel the request with the user's code: nothing is placed, rows not
// reached stay as they were, nothing is left in the cache, and the exit
// status is 1.
TEST_F(QuickActionViewTest, CloseAndClosingTheWindowCancelTheRequest)
{
    for (const bool duringRun : { false, true }) {
        SCOPED_TRACE(duringRun ? "window closed while a row is made" : "Close pressed");
        const QString folder = duringRun ? QStringLiteral("run") : QStringLiteral("idle");
        const Url a = image(folder + QStringLiteral("/a.png"));
        const Url b = image(folder + QStringLiteral("/b.png"));
        open({ a.path(), b.path() });
        waitForRows(2);
        if (duringRun) {
            pressReturn();
            ASSERT_TRUE(waitUntil([this] { return m_gate->entered(); }));
            m_view->close();
            EXPECT_FALSE(m_view->isVisible());
            m_gate->release();
        } else {
            QTest::mouseClick(child<QPushButton>("closeButton"), Qt::LeftButton);
        }

        ASSERT_TRUE(m_finished->wait(20000));
        EXPECT_EQ(m_host->cancelErrorCode(), 3072);
        EXPECT_TRUE(m_host->placedFiles().isEmpty());
        EXPECT_EQ(filesIn(folder), QStringList({ QStringLiteral("a.png"), QStringLiteral("b.png") }));
        EXPECT_EQ(m_host->exitStatus(), 1);
        EXPECT_NE(m_vm->qaState(), QAState::finish) << "a cancelled request is not completed";
        const QList<ImgTaskVM> rows = m_vm->actionImgs();
        const qsizetype untouched = std::count_if(
            rows.cbegin(), rows.cend(), [](const ImgTaskVM& r) { return r.state() == ImgProcessState::inited; });
        EXPECT_GE(untouched, duringRun ? 1 : 2);
        m_host->waitForPlacement();
        EXPECT_TRUE(cachedFiles().isEmpty());
        m_view.reset();
    }
}

// Escape answers as Close does, before and during the run; the window opens
// in the middle of its screen every time; the rows keep the order the file
// manager gave the files in.
TEST_F(QuickActionViewTest, EscapeClosesTheCentredWindowWhoseRowsKeepTheGivenOrder)
{
    for (const bool duringRun : { false, true }) {
        SCOPED_TRACE(duringRun ? "while a row is made" : "before the run");
        const QString folder = duringRun ? QStringLiteral("run") : QStringLiteral("idle");
        QStringList given;
        for (const char* name : { "k", "c", "x", "a", "m", "b", "z", "d" })
            given << image(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")).path();
        m_vm->setState(XStateQuickAction::loadingDetails);
        open(given);
        const QRect available = m_view->screen()->availableGeometry();
        const QPoint offCentre = m_view->frameGeometry().center() - available.center();
        EXPECT_LE(offCentre.manhattanLength(), 8) << offCentre.x() << ", " << offCentre.y();
        waitForRows(given.size());
        QStringList listed;
        for (const ImgTaskVM& r : m_vm->actionImgs())
            listed << r.srcImgURL().path();
        EXPECT_EQ(listed, given);
        if (duringRun) {
            pressReturn();
            ASSERT_TRUE(waitUntil([this] { return m_gate->entered(); }));
        }

        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        if (duringRun)
            m_gate->release();
        ASSERT_TRUE(m_finished->wait(20000));
        EXPECT_EQ(m_host->cancelErrorCode(), 3072);
        EXPECT_TRUE(m_host->placedFiles().isEmpty());
        EXPECT_EQ(m_host->exitStatus(), 1);
        m_host->waitForPlacement();
        EXPECT_TRUE(cachedFiles().isEmpty());
        m_view.reset();
    }
}
