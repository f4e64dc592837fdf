// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "settings/AppText.h"
#include "reporting/LogMan.h"
#include "catalogue/MAppGroup.h"
#include "catalogue/MDBHelper.h"
#include "foundation/files/UrlSandbox.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ImgTaskListModel.h"
#include "pipeline/TaskRowBoard.h"
#include "support/KeyWindow.h"
#include "support/SandboxTest.h"

// The image list, the output folder and the row operations of the
// application-wide state. Each test runs in a process of its own, so each
// makes the shared instance afresh.
class ImageListTest : public SandboxTest
{
protected:
    // A small image file at a path relative to the sandbox.
    Url image(const QString& relative, const char* format = "PNG")
    {
        // The content is a valid picture whatever the name says, because the format is passed
        // separately from the path. Tests use this to write PNG data under names such as scan.TIFF
        // or b.webp.
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = m_sandbox.path(relative);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(picture.save(path, format)) << path.toStdString();
        return Url::fileURLWithPath(path);
    }

    Url folder(const QString& relative) { return Url::fileURLWithPath(m_sandbox.makeDir(relative), true); }

    // Adds one row per name (PNG files made in the sandbox).
    QList<ImgTaskVM> addRows(const QStringList& names)
    {
        QList<Url> urls;
        for (const QString& name : names)
            urls << image(name + QStringLiteral(".png"));
        // When no file is accepted the result is empty and value() throws, which ends the test.
        // The returned rows are copies from the moment of adding; use now() to see later changes.
        return vm().addImageFiles(urls).value();
    }

    void select(const QList<ImgTaskVM>& rows)
    {
        QSet<QString> ids;
        for (const auto& row : rows)
            ids << row.id();
        // Sets the whole selection, so rows selected by an earlier call and not listed here are no
        // longer selected.
        vm().setSelectionQARows(ids);
    }

    // The row finished, its result written into the output folder.
    Url finish(const ImgTaskVM& row, const QString& resultName)
    {
        // The folder has to exist before image() can save into it. Tests call this for several
        // rows, so it may be there already.
        m_sandbox.makeDir(QStringLiteral("out"));
        const Url result = image(QStringLiteral("out/") + resultName);
        // Starts from the row as the list holds it, not from the caller's older copy. The message
        // and the warning are set as well so that a later reset has something to clear.
        ImgTaskVM finished = now(row);
        finished.setState(ImgProcessState::finished);
        finished.setActionImgURL(result);
        finished.setResultImgURL(result);
        finished.setErrorMsg(QStringLiteral("old message"));
        finished.setDimWarn(true);
        vm().rowsModel()->replace(finished);
        return result;
    }

    // The row as the list holds it now.
    static ImgTaskVM now(const ImgTaskVM& row) { return vm().rowsModel()->row(row.id()).value_or(ImgTaskVM()); }

    static void setState(const ImgTaskVM& row, ImgProcessState state)
    {
        // Taking the current row keeps what finish() or an earlier call stored; changing the
        // caller's copy would put old values back.
        ImgTaskVM changed = now(row);
        changed.setState(state);
        vm().rowsModel()->replace(changed);
    }

    // Lets the alerts posted to the main queue show.
    static void drainMainQueue() { QCoreApplication::processEvents(); }

    static GlobalViewModel& vm() { return GlobalViewModel::shared(); }
};

TEST_F(ImageListTest, AcceptsImageFilesByExtensionThatAreThere)
{
    m_sandbox.makeDir(QStringLiteral("in"));
    // A folder with an image extension gets past the check of the name and has to be caught by the
    // check for a regular file.
    m_sandbox.makeDir(QStringLiteral("in/folder.png"));
    const Url photo = image(QStringLiteral("in/PHOTO.JPG"), "JPEG");
    const Url scan = image(QStringLiteral("in/scan.TIFF"));
    // The order matters: the reasons below are matched to these entries by index.
    const QList<Url> refused = {
        image(QStringLiteral("in/image.heic")),
        Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("in/notes.txt"), "text")),
        image(QStringLiteral("in/noextension")),
        m_sandbox.url(QStringLiteral("in/missing.png")),
        Url::fileURLWithPath(m_sandbox.path(QStringLiteral("in/folder.png"))),
    };
    // Starting from finished makes a wrong return to inited visible when only refused files are
    // offered.
    vm().setTaskActionState(ActionTaskState::finished);
    QSignalSpy listChanges(&vm(), &GlobalViewModel::actionImgsChanged);

    // Only refused files: nothing changes, and the log says why for each.
    EXPECT_EQ(vm().addImageFiles(refused), std::nullopt);
    // The first three fail on their extension, although two of them hold real pictures. The last
    // two have a good extension and fail on what is at the path.
    const QStringList reasons = { QStringLiteral("not an image type that can be processed"),
        QStringLiteral("not an image type that can be processed"),
        QStringLiteral("not an image type that can be processed"),
        QStringLiteral("missing"),
        QStringLiteral("not a regular file") };
    for (qsizetype i = 0; i < refused.size(); ++i) {
        EXPECT_TRUE(loggedLines().contains(
            QStringLiteral("[Warn] Not added ") + refused[i].absoluteString() + QStringLiteral(": ") + reasons[i]))
            << refused[i].path().toStdString();
    }
    EXPECT_TRUE(vm().actionImgs().isEmpty());
    EXPECT_EQ(vm().taskActionState(), ActionTaskState::finished);
    // A call that adds nothing must not announce a change of the list either.
    EXPECT_EQ(listChanges.count(), 0);

    // The accepted ones in their order, appended in one change; the same
    // file twice is two rows.
    const auto rows = vm().addImageFiles(QList<Url> { refused[0], photo, refused[3], scan, photo });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(0).srcImgURL(), photo);
    EXPECT_EQ(rows->at(1).srcImgURL(), scan);
    EXPECT_EQ(rows->at(2).srcImgURL(), photo);
    // Rows are told apart by their own id, not by their file, so operations on one of the two
    // leave the other alone.
    EXPECT_NE(rows->at(0).id(), rows->at(2).id());
    EXPECT_EQ(vm().actionImgs(), *rows);
    // Three rows were added but the signal came once; the refused call before it added nothing to
    // the count.
    EXPECT_EQ(listChanges.count(), 1);
    // New rows after a finished task can be started again.
    EXPECT_EQ(vm().taskActionState(), ActionTaskState::inited);

    // While a task is running, new rows join the list (3 + 1 = 4) without taking the state back to
    // inited.
    vm().setTaskActionState(ActionTaskState::running);
    vm().addImageFiles({ scan });
    EXPECT_EQ(vm().actionImgs().size(), 4);
    EXPECT_EQ(vm().taskActionState(), ActionTaskState::running);
}

TEST_F(ImageListTest, ChooseImagesAddsTheChosenFiles)
{
    const Url a = image(QStringLiteral("a.png"));
    const Url b = image(QStringLiteral("b.webp"), "PNG");

    // No answer has been set for the panel yet, which counts as a cancel. The request is recorded
    // all the same and can be examined.
    vm().chooseImages();
    EXPECT_TRUE(vm().actionImgs().isEmpty());
    ASSERT_EQ(m_panels->openRequests().size(), 1U);
    // The reference is read before the next chooseImages() call adds another request.
    const OpenPanelRequest& request = m_panels->openRequests().front();
    EXPECT_TRUE(request.canChooseFiles);
    EXPECT_FALSE(request.canChooseDirectories);
    EXPECT_TRUE(request.allowsMultipleSelection);
    EXPECT_TRUE(request.resolvesAliases);
    EXPECT_EQ(request.allowedContentTypes,
        QStringList({ QStringLiteral("image/png"),
            QStringLiteral("image/jpeg"),
            QStringLiteral("image/webp"),
            QStringLiteral("image/avif"),
            QStringLiteral("image/bmp"),
            QStringLiteral("image/tiff") }));

    // An OK without files is a cancel too.
    m_panels->setOpenAnswer({ panelResponseOK, {} });
    vm().chooseImages();
    EXPECT_TRUE(vm().actionImgs().isEmpty());

    // The second file is PNG data named .webp; it is accepted because the name decides.
    m_panels->setOpenAnswer({ panelResponseOK, { a, b } });
    vm().chooseImages();
    ASSERT_EQ(vm().actionImgs().size(), 2);
    EXPECT_EQ(vm().actionImgs().at(1).srcImgURL(), b);
}

TEST_F(ImageListTest, ChosenFoldersFormTheHistoryOfTheTenNewest)
{
    QList<Url> chosen;
    // Two folders more than the history shows, so the oldest two, out0 and out1, must drop out.
    for (int i = 0; i < 12; ++i) {
        chosen << folder(QStringLiteral("out%1").arg(i));
        // The answer has to be in place before the call, since chooseOutputFolder() uses it at
        // once.
        m_panels->setOpenAnswer({ panelResponseOK, { chosen.last() } });
        vm().chooseOutputFolder();
    }
    const OpenPanelRequest& request = m_panels->openRequests().front();
    EXPECT_FALSE(request.canChooseFiles);
    EXPECT_TRUE(request.canChooseDirectories);
    EXPECT_EQ(request.message, AppText::textSelectAnOutputFolder());

    QList<Url> newestFirst(chosen.crbegin(), chosen.crend());
    EXPECT_EQ(vm().outputFolder(), chosen.last());
    // The expected list runs from out11 down to out2.
    EXPECT_EQ(vm().outputHistorys(), newestFirst.first(10));

    // A folder chosen again moves to the front.
    m_panels->setOpenAnswer({ panelResponseOK, { chosen[5] } });
    vm().chooseOutputFolder();
    // Removing before prepending keeps the folder from appearing twice. The first ten are then
    // out5, out11, out10, out9, out8, out7, out6, out4, out3 and out2.
    newestFirst.removeOne(chosen[5]);
    newestFirst.prepend(chosen[5]);
    EXPECT_EQ(vm().outputHistorys(), newestFirst.first(10));
    EXPECT_EQ(vm().outputFolder(), chosen[5]);

    // A cancelled panel changes nothing.
    m_panels->setOpenAnswer({});
    // Created after the earlier choices, so it counts only what the cancelled panel causes.
    QSignalSpy historyChanges(&vm(), &GlobalViewModel::outputHistorysChanged);
    vm().chooseOutputFolder();
    EXPECT_EQ(vm().outputFolder(), chosen[5]);
    EXPECT_EQ(historyChanges.count(), 0);
}

TEST_F(ImageListTest, CleaningTheHistoryForgetsEveryFolder)
{
    const Url out = folder(QStringLiteral("out"));
    m_panels->setOpenAnswer({ panelResponseOK, { out } });
    vm().chooseOutputFolder();

    vm().cleanOutputHistory();
    EXPECT_EQ(vm().outputFolder(), std::nullopt);
    EXPECT_TRUE(vm().outputHistorys().isEmpty());
    // Asks the database itself, because an emptied list in the view model would not prove that the
    // stored history is gone.
    EXPECT_TRUE(MDBHelper::shared().getOutputHistory(10).isEmpty());
    // The alert is posted to the main queue, so it is not recorded until the events have been
    // processed.
    drainMainQueue();
    ASSERT_EQ(m_alerts->shown().size(), 1U);
    EXPECT_EQ(m_alerts->shown().front().request.messageText, QString());
    EXPECT_EQ(m_alerts->shown().front().request.informativeText, AppText::textCleanDone());
}

TEST_F(ImageListTest, CleaningWithoutADatabaseChangesNothing)
{
    // There must be a remembered folder first, or keeping it could not be told from having none.
    const Url out = folder(QStringLiteral("out"));
    m_panels->setOpenAnswer({ panelResponseOK, { out } });
    vm().chooseOutputFolder();
    // A folder where the database file was: no handle can be opened.
    const QString database = MAppGroup::databaseFileURL().path();
    // SQLite keeps its write-ahead log and shared memory in files with these suffixes beside the
    // database. They go too, so that nothing of the old database is left.
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(database + suffix);
    // This also fails if the database file could not be removed, so the test does not go on with a
    // database that still opens.
    ASSERT_TRUE(QDir().mkpath(database));

    vm().cleanOutputHistory();
    // The folder and the history stay as they were when the stored copy cannot be cleaned, so the
    // state does not claim a cleaning that did not happen.
    EXPECT_EQ(vm().outputFolder(), out);
    EXPECT_EQ(vm().outputHistorys(), QList<Url>({ out }));
    drainMainQueue();
    ASSERT_EQ(m_alerts->shown().size(), 1U);
    EXPECT_EQ(m_alerts->shown().front().request.style, AlertStyle::critical);
    EXPECT_NE(m_alerts->shown().front().request.messageText, QString());
}

TEST_F(ImageListTest, TaskStateReturnsToInitedWhenRowsCanStartAgain)
{
    struct Case {
        bool pending;
        ActionTaskState before;
        ActionTaskState after;
    };
    // With no pending row the state returns to inited. With one, finished still becomes inited,
    // but running and stopping stay, since the task is not over.
    const Case cases[] = {
        { false, ActionTaskState::running, ActionTaskState::inited },
        { false, ActionTaskState::finished, ActionTaskState::inited },
        { true, ActionTaskState::finished, ActionTaskState::inited },
        { true, ActionTaskState::running, ActionTaskState::running },
        { true, ActionTaskState::stopping, ActionTaskState::stopping },
    };
    // With a single row in the list, its state alone decides whether anything is pending.
    const auto rows = addRows({ QStringLiteral("a") });
    for (const Case& c : cases) {
        // Doubling the state and adding the flag gives each combination its own number in the
        // failure output.
        SCOPED_TRACE(static_cast<int>(c.before) * 2 + int(c.pending));
        setState(rows[0], c.pending ? ImgProcessState::waiting : ImgProcessState::error);
        // The row is changed first and the state forced afterwards, so refreshTaskActionState()
        // starts from exactly the combination in the table.
        vm().setTaskActionState(c.before);
        vm().refreshTaskActionState();
        EXPECT_EQ(vm().taskActionState(), c.after);
    }
}

TEST_F(ImageListTest, RemovingTakesTheSelectedRowsOut)
{
    const auto rows = addRows({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    for (const auto& row : rows)
        setState(row, ImgProcessState::finished);
    vm().setTaskActionState(ActionTaskState::finished);

    // Nothing selected: nothing happens.
    vm().removeSelectedImgs();
    EXPECT_EQ(vm().actionImgs().size(), 3);
    EXPECT_EQ(vm().taskActionState(), ActionTaskState::finished);

    select({ rows[0], rows[2] });
    vm().removeSelectedImgs();
    EXPECT_EQ(vm().actionImgs(), QList<ImgTaskVM>({ rows[1] }));
    // The ids of the removed rows stay in the selection, so its size is not the number of selected
    // rows still in the list.
    EXPECT_EQ(vm().selectionQARows().size(), 2);
    EXPECT_EQ(vm().taskActionState(), ActionTaskState::inited);

    // A task that has not reached a removed row skips it: the list's board no
    // longer offers it.
    const auto pending = addRows({ QStringLiteral("d") });
    // The board is fetched before the removal, so the checks below show that the removal reaches a
    // holder of this same object.
    const std::shared_ptr<TaskRowBoard> board = vm().rowsModel()->board();
    EXPECT_TRUE(board->isPending(pending[0].id()));
    select(pending);
    vm().removeSelectedImgs();
    EXPECT_FALSE(board->isPending(pending[0].id()));
    // take() must refuse as well, since a task could ask for the row without calling isPending()
    // first.
    EXPECT_FALSE(board->take(pending[0].id()));
}

TEST_F(ImageListTest, ResettingKeepsTheResultFiles)
{
    const auto rows = addRows({ QStringLiteral("a"), QStringLiteral("b") });
    const Url result = finish(rows[0], QStringLiteral("a-24x16.png"));
    // This row is finished but not selected, so it shows that the reset touches the selection
    // only.
    finish(rows[1], QStringLiteral("b-24x16.png"));
    vm().setTaskActionState(ActionTaskState::finished);

    select({ rows[0] });
    vm().resetSelectedImgs();
    const ImgTaskVM reset = now(rows[0]);
    EXPECT_EQ(reset.state(), ImgProcessState::inited);
    // The action image goes back to the source, so the row no longer points at its old result.
    EXPECT_EQ(reset.actionImgURL(), reset.srcImgURL());
    EXPECT_EQ(reset.resultImgURL(), std::nullopt);
    EXPECT_EQ(reset.errorMsg(), QString());
    EXPECT_FALSE(reset.dimWarn());
    // Only the row forgets the result; the file stays in the output folder.
    EXPECT_TRUE(QFile::exists(result.path()));
    EXPECT_EQ(now(rows[1]).state(), ImgProcessState::finished);
    EXPECT_EQ(vm().taskActionState(), ActionTaskState::inited);
}

TEST_F(ImageListTest, ResultsBecomeNewRows)
{
    const auto rows = addRows({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    const Url resultA = finish(rows[0], QStringLiteral("a-24x16.png"));
    const Url resultC = finish(rows[2], QStringLiteral("c-24x16.png"));
    vm().setTaskActionState(ActionTaskState::finished);

    // All three are selected, though b has no result. The order given here is lost in the set, so
    // the order of the new rows must come from the list.
    select({ rows[2], rows[1], rows[0] });
    vm().turnResultToNewTask();
    const auto list = vm().actionImgs();
    // Three rows plus the two results: the original rows stay, and b adds nothing.
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[3].srcImgURL(), resultA);
    EXPECT_EQ(list[4].srcImgURL(), resultC);
    EXPECT_EQ(list[4].state(), ImgProcessState::inited);
    EXPECT_EQ(vm().taskActionState(), ActionTaskState::inited);
}

TEST_F(ImageListTest, RevealShowsTheResultsInTheOutputFolder)
{
    const auto rows = addRows({ QStringLiteral("a"), QStringLiteral("b") });
    // With neither a result nor an output folder there is nothing to show, and the desktop must
    // not be asked.
    vm().revealResultsInFinder();
    EXPECT_TRUE(m_desktop->untouched());

    const Url out = folder(QStringLiteral("out"));
    vm().setOutputFolder(out);
    // Without results the output folder itself is opened.
    vm().revealResultsInFinder();
    EXPECT_EQ(m_desktop->opened(), QList<QUrl>({ out.toQUrl() }));

    const Url result = finish(rows[1], QStringLiteral("b-24x16.png"));
    vm().revealResultsInFinder();
    // Once a result exists, the file is shown in its folder instead of the folder being opened. No
    // row is selected, so the results come from the whole list.
    ASSERT_EQ(m_desktop->shownItems().size(), 1U);
    EXPECT_EQ(m_desktop->shownItems().front(), QList<QUrl>({ result.toQUrl() }));
}

TEST_F(ImageListTest, OpeningARowOpensItsResultOrItsSource)
{
    const auto rows = addRows({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    const Url result = finish(rows[0], QStringLiteral("a-24x16.png"));
    // Finished but without a result URL, unlike a row made by finish(). Such a row opens nothing
    // rather than falling back to its source.
    setState(rows[1], ImgProcessState::finished);
    setState(rows[2], ImgProcessState::error);

    // An unknown id is ignored.
    vm().openResultsWithSystemApp(QStringLiteral("no such row"));
    vm().openResultsWithSystemApp(rows[1].id());
    EXPECT_TRUE(m_desktop->untouched());

    vm().openResultsWithSystemApp(rows[0].id());
    vm().openResultsWithSystemApp(rows[2].id());
    // The finished row opens its result and the failed row its source, in the order of the calls.
    EXPECT_EQ(m_desktop->opened(), QList<QUrl>({ result.toQUrl(), rows[2].srcImgURL().toQUrl() }));
}

// A row reaches its result through the output folder its caller gives it,
// whatever the state object holds; without one, or with one that cannot be
// restored, it opens its source.
TEST_F(ImageListTest, RowOpensThroughTheOutputFolderItIsGiven)
{
    const auto rows = addRows({ QStringLiteral("a"), QStringLiteral("b") });
    const Url result = finish(rows[0], QStringLiteral("a-24x16.png"));
    // Taken before any row is opened and compared at the end, so every access begun on the way
    // must also have been ended.
    const int access = UrlExt::outstandingSecurityScopedAccessCount();
    const Url out = folder(QStringLiteral("remembered"));
    m_panels->setOpenAnswer({ panelResponseOK, { out } });
    // Choosing the folder through the panel is what makes it remembered; the folder named unknown
    // below is only created on disk.
    vm().chooseOutputFolder();
    ASSERT_EQ(vm().outputFolder(), out);

    // No folder given: the source, even with a result.
    now(rows[0]).openWithSystemApp(std::nullopt);
    // A folder that was never remembered cannot be restored.
    now(rows[0]).openWithSystemApp(folder(QStringLiteral("unknown")));
    // The remembered folder: the result, and the source while there is none.
    vm().setOutputFolder(std::nullopt);
    // The view model's folder has just been cleared, so the result can be reached only through the
    // argument.
    now(rows[0]).openWithSystemApp(out);
    now(rows[1]).openWithSystemApp(out);

    // One entry per call, in order: no folder, unknown folder, remembered folder with a result,
    // remembered folder without one.
    EXPECT_EQ(m_desktop->opened(),
        QList<QUrl>({ rows[0].srcImgURL().toQUrl(),
            rows[0].srcImgURL().toQUrl(),
            result.toQUrl(),
            rows[1].srcImgURL().toQUrl() }));
    EXPECT_EQ(UrlExt::outstandingSecurityScopedAccessCount(), access);
}

TEST_F(ImageListTest, ForwardDeleteRemovesTheSelectedRows)
{
    const auto rows = addRows({ QStringLiteral("a"), QStringLiteral("b") });
    select({ rows[0] });
    // The key reaches the rows through this monitor; without it the key presses below would prove
    // nothing.
    ASSERT_NE(vm().keyDownMonitor(), nullptr);

    KeyWindow window;
    window.show();
    window.requestActivate();
    // Showing and activating a window takes effect later, so the test waits until it is active
    // before sending keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // An ordinary key comes first, to show that it removes nothing even with a row selected.
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_EQ(vm().actionImgs().size(), 2);
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(vm().actionImgs(), QList<ImgTaskVM>({ rows[1] }));
    // The delete key is swallowed; the others go on.
    EXPECT_EQ(window.pressed, QList<int>({ Qt::Key_A }));

    // What the key did is logged, never which keys were typed.
    const std::optional<Url> logFile = LogMan::shared().logFileURL();
    // Stops here when there is no log file, as the next line would read an empty optional.
    ASSERT_TRUE(logFile);
    QFile log(logFile->path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral(" [Info] Forward delete removed 1 rows"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("keyCode"))) << logged.toStdString();
    // The printed output is checked too, because a line could be printed there without being in
    // the log file.
    for (const QString& line : printedLines())
        EXPECT_FALSE(line.contains(QStringLiteral("keyCode"))) << line.toStdString();
}
