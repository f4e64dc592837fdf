// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QImage>
#include <QSignalSpy>
#include <QThread>

#include "foundation/system/MainQueue.h"
#include "pipeline/AIImageTask.h"
#include "pipeline/ImgProcessState.h"
#include "pipeline/ImgTaskListModel.h"
#include "pipeline/ImgTaskVM.h"
#include "pipeline/MainThreadDeleter.h"
#include "pipeline/TaskRowBoard.h"
#include "pipeline/TaskViewModel.h"
#include "support/SandboxTest.h"

namespace
{

// Tests the records behind an image task: the state values, a single row, the list that holds the
// rows, the board through which workers read them, and the task that copies them. Rows are made
// from sandbox files and changed through the list, which signals real changes and keeps its board
// in step. The threaded tests post changes to the main queue or drop an object on a worker, then
// wait until the main thread has done its part. Joining the worker is not enough there, because
// what it handed over may still be queued.
bool onMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

} // namespace

class TaskRecordsTest : public SandboxTest
{
protected:
    // An image file of the given pixel size at a path relative to the sandbox.
    Url image(const QString& relative, int width, int height, const char* format = "PNG")
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = m_sandbox.path(relative);
        // A failed save is recorded and the URL is still returned, because the fatal ASSERT macros
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(picture.save(path, format)) << path.toStdString();
        return Url::fileURLWithPath(path);
    }

    // Writes the bytes as given, so the content need not match the file extension.
    Url file(const QString& relative, const QByteArray& content)
    {
        return Url::fileURLWithPath(m_sandbox.writeFile(relative, content));
    }
};

TEST(ImgProcessState, RawValuesTextAndPending)
{
    struct Case {
        ImgProcessState state;
        int raw;
        const char* text;
        bool pending;
    };
    const Case cases[] = {
        { ImgProcessState::inited, 0, "0", true },
        { ImgProcessState::waiting, 1, "1", true },
        { ImgProcessState::processing, 2, "2", false },
        { ImgProcessState::finished, 3, "3", false },
        { ImgProcessState::error, 4, "4", false },
    };
    // Pending covers just the two states before processing: raw values 0 and 1 give true, 2 to 4
    // give false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(ImgProcessStates::rawValue(c.state), c.raw);
        EXPECT_EQ(ImgProcessStates::fromRawValue(c.raw), c.state);
        EXPECT_EQ(ImgProcessStates::description(c.state), QLatin1String(c.text));
        EXPECT_EQ(ImgProcessStates::isPending(c.state), c.pending);
    }
    // The states end at 4, so 5 and -1 are the nearest values outside and must give nothing rather
    // than a clamped state.
    EXPECT_EQ(ImgProcessStates::fromRawValue(5), std::nullopt);
    EXPECT_EQ(ImgProcessStates::fromRawValue(-1), std::nullopt);
}

TEST_F(TaskRecordsTest, NewRowReadsThePixelSizeOnce)
{
    struct Case {
        const char* name;
        Url url;
        int width;
        int height;
    };
    // The unequal sides 13 and 17 would show a swap of width and height. The last four cases
    // cannot be decoded as pictures, whatever their extension, and give 0 by 0.
    const Case cases[] = {
        { "png", image(QStringLiteral("odd.png"), 13, 17), 13, 17 },
        { "jpeg", image(QStringLiteral("one.jpg"), 1, 1, "JPEG"), 1, 1 },
        { "text", file(QStringLiteral("notes.txt"), "just words\n"), 0, 0 },
        { "text named png", file(QStringLiteral("fake.png"), "not a picture"), 0, 0 },
        { "empty", file(QStringLiteral("empty.png"), {}), 0, 0 },
        { "missing", m_sandbox.url(QStringLiteral("gone.png")), 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImgTaskVM row = ImgTaskVM::create(c.url);
        EXPECT_EQ(row.width(), c.width);
        EXPECT_EQ(row.height(), c.height);
        EXPECT_EQ(row.id().size(), 20);
        EXPECT_EQ(row.srcImgURL(), c.url);
        // A new row acts on its source image until an update gives it another action URL. An
        // unreadable file also yields an ordinary inited row without a message, so its zero size
        // is the only sign among these values.
        EXPECT_EQ(row.actionImgURL(), c.url);
        EXPECT_EQ(row.resultImgURL(), std::nullopt);
        EXPECT_EQ(row.state(), ImgProcessState::inited);
        EXPECT_TRUE(row.errorMsg().isEmpty());
        EXPECT_FALSE(row.dimWarn());
    }
}

TEST_F(TaskRecordsTest, IdentityIsTheIdAndOrderIsTheFileName)
{
    m_sandbox.makeDir(QStringLiteral("a"));
    m_sandbox.makeDir(QStringLiteral("z"));
    // Both rows below come from this one file, so only their ids can tell them apart.
    const Url same = image(QStringLiteral("a/x.png"), 2, 2);
    const ImgTaskVM first = ImgTaskVM::create(same);
    const ImgTaskVM second = ImgTaskVM::create(same);
    EXPECT_NE(first.id(), second.id());
    EXPECT_FALSE(first == second);
    EXPECT_TRUE(first == first);
    // The hash must agree with equality, which looks at the id. If it also mixed in the state, a
    // changed copy would no longer be found in a QSet that holds the row.
    EXPECT_EQ(qHash(first, 7), qHash(first.id(), 7));
    const QSet<ImgTaskVM> rows { first, second };
    EXPECT_EQ(rows.size(), 2);
    // A changed copy is still the same row.
    ImgTaskVM changed = first;
    changed.setState(ImgProcessState::error);
    EXPECT_TRUE(changed == first);

    // Same file name in another folder: neither comes first.
    const ImgTaskVM elsewhere = ImgTaskVM::create(image(QStringLiteral("z/x.png"), 2, 2));
    // Order and equality use different data. These rows have different ids, yet neither is less
    // than the other, so <= and >= both hold without the rows being equal.
    EXPECT_FALSE(first < elsewhere);
    EXPECT_FALSE(elsewhere < first);
    EXPECT_TRUE(first <= elsewhere && first >= elsewhere);

    // a.png from folder z comes before b.png from folder a.
    QList<ImgTaskVM> sorted { ImgTaskVM::create(m_sandbox.url(QStringLiteral("a/c.png"))),
        ImgTaskVM::create(m_sandbox.url(QStringLiteral("a/b.png"))),
        ImgTaskVM::create(m_sandbox.url(QStringLiteral("z/a.png"))) };
    // None of these three files exists. Sorting still works because it needs the file name from
    // the URL and not the picture.
    std::sort(sorted.begin(), sorted.end());
    QStringList names;
    // Keeps the last two parts of the path, so a path ending in /z/a.png becomes z/a.png and the
    // folder shows that it played no part in the order.
    for (const ImgTaskVM& row : sorted)
        names << row.srcImgURL().path().section(QLatin1Char('/'), -2);
    EXPECT_EQ(names, QStringList({ QStringLiteral("z/a.png"), QStringLiteral("a/b.png"), QStringLiteral("a/c.png") }));
    EXPECT_TRUE(sorted[2] > sorted[0]);
}

// A change sets the state and what it gives; what it does not give stays. A
// change for a row that has left the list is dropped.
TEST_F(TaskRecordsTest, UpdatesKeepWhatIsNotGiven)
{
    ImgTaskListModel list;
    const ImgTaskVM row = ImgTaskVM::create(image(QStringLiteral("p.png"), 4, 4));
    list.append({ row });
    const Url result = m_sandbox.url(QStringLiteral("p-result.png"));
    QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
    // Looks the row up by id on each call, because the local row is a copy and does not follow
    // changes made in the list.
    const auto current = [&] { return list.row(row.id()).value(); };

    list.apply({ row.id(), ImgProcessState::processing });
    EXPECT_EQ(current().state(), ImgProcessState::processing);

    // The message and the warning are given only here. The finished update that follows leaves
    // both out, so they must survive it.
    ImgTaskUpdate failed(row.id(), ImgProcessState::error);
    failed.errorMsg = QStringLiteral("model missing");
    failed.dimWarn = true;
    list.apply(failed);
    ImgTaskUpdate finished(row.id(), ImgProcessState::finished);
    finished.resultURL = result;
    finished.actionURL = result;
    list.apply(finished);
    EXPECT_EQ(current().state(), ImgProcessState::finished);
    EXPECT_EQ(current().errorMsg(), QStringLiteral("model missing"));
    EXPECT_EQ(current().resultImgURL(), result);
    EXPECT_EQ(current().actionImgURL(), result);
    EXPECT_TRUE(current().dimWarn());

    // A state alone keeps the message, the result and the warning.
    list.apply({ row.id(), ImgProcessState::waiting });
    EXPECT_EQ(current().state(), ImgProcessState::waiting);
    EXPECT_EQ(current().errorMsg(), QStringLiteral("model missing"));
    EXPECT_EQ(current().resultImgURL(), result);
    EXPECT_TRUE(current().dimWarn());
    // The same change again changes nothing.
    list.apply({ row.id(), ImgProcessState::waiting });
    // Four changes were signalled: processing, error, finished and waiting. The repeated waiting
    // update adds none.
    EXPECT_EQ(changes.count(), 4);
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().at(0).value<QModelIndex>().row(), 0);

    // An update that comes after the removal must neither bring the row back nor signal a change,
    // so the count stays at 4.
    list.remove({ row.id() });
    list.apply({ row.id(), ImgProcessState::error });
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(changes.count(), 4);
}

// Changes posted by a worker arrive in order on the main thread, while the
// worker reads the rows from the list's board and the main thread changes
// them.
TEST_F(TaskRecordsTest, ChangesFromAWorkerArriveInOrderOnTheMainThread)
{
    // As a constant expression it can be read inside the worker lambda without being captured.
    constexpr int posts = 400;
    ImgTaskListModel list;
    const ImgTaskVM row = ImgTaskVM::create(image(QStringLiteral("w.png"), 4, 4));
    const ImgTaskVM other = ImgTaskVM::create(image(QStringLiteral("v.png"), 4, 4));
    list.append({ row, other });
    QStringList seen;
    bool allOnMain = true;
    // Only row 0 is recorded. The main thread changes row 1 in the meantime, and those signals
    // would add entries that the worker did not post.
    QObject::connect(&list, &QAbstractItemModel::dataChanged, &list, [&](const QModelIndex& index) {
        allOnMain = allOnMain && onMainThread();
        if (index.row() == 0)
            seen << list.rows().at(0).errorMsg();
    });

    const std::shared_ptr<TaskRowBoard> board = list.board();
    // The worker uses the list only inside the posted lambda, which runs on the main thread, and
    // does its own reads through the board. The ids and the board pointer are captured by value,
    // and the list by reference, so the list must outlive the posted updates.
    std::thread worker([&list, board, id = row.id(), otherId = other.id()] {
        for (int i = 0; i < posts; ++i) {
            // The message differs in each update, so none is dropped as a repeat. The last one, i
            // = 399, is odd and leaves the row in the error state checked at the end.
            ImgTaskUpdate update(id, i % 2 ? ImgProcessState::error : ImgProcessState::processing);
            update.errorMsg = QString::number(i);
            MainQueue::async([&list, update] { list.apply(update); });
            (void)board->isPending(otherId);
            (void)board->take(otherId);
        }
    });
    // Main-thread changes of the other row while the worker reads it.
    for (int i = 0; i < 50; ++i) {
        // Edits a copy and puts it back, since setters on the copy do not reach the list. The
        // reset makes the row pending again after the worker may have taken it.
        ImgTaskVM changed = list.row(other.id()).value();
        changed.reset();
        changed.setDimWarn(i % 2 == 0);
        list.replace(changed);
    }
    // When this returns, all updates are posted but need not be applied, so the wait below gives
    // the main thread the chance to run them.
    worker.join();

    ASSERT_TRUE(waitUntil([&] { return seen.size() == posts; })) << seen.size();
    QStringList expected;
    for (int i = 0; i < posts; ++i)
        expected << QString::number(i);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(list.rows().at(0).state(), ImgProcessState::error);
}

// A board hands a pending row to one task once; rows that are gone or done
// are not handed out.
TEST_F(TaskRecordsTest, BoardHandsEachPendingRowOnce)
{
    ImgTaskListModel list;
    const ImgTaskVM pending = ImgTaskVM::create(image(QStringLiteral("a.png"), 4, 4));
    ImgTaskVM done = ImgTaskVM::create(image(QStringLiteral("b.png"), 4, 4));
    done.setState(ImgProcessState::finished);
    list.append({ pending, done });
    const std::shared_ptr<TaskRowBoard> board = list.board();

    // The first take returns the row as it was, still inited, and uses up its pending mark, so the
    // second take gives nothing.
    const std::optional<ImgTaskVM> taken = board->take(pending.id());
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->state(), ImgProcessState::inited);
    EXPECT_FALSE(board->take(pending.id()));
    EXPECT_FALSE(board->take(done.id()));
    EXPECT_FALSE(board->take(QStringLiteral("unknown")));

    // Reset in the list, the row is pending again.
    ImgTaskVM again = done;
    // The reset changes only this copy. The board sees it once replace has put the copy into the
    // list.
    again.reset();
    list.replace(again);
    EXPECT_TRUE(board->isPending(done.id()));
    // Emptying the list also empties the board, even for a pointer to the board obtained earlier.
    list.setRows({});
    EXPECT_FALSE(board->isPending(done.id()));
}

// A runner dropped last on a worker is deleted on the main thread, where it
// lives and where its signals are connected.
TEST_F(TaskRecordsTest, RunnersDroppedOnAWorkerAreDeletedOnTheMainThread)
{
    const ImgTaskVM row = ImgTaskVM::create(image(QStringLiteral("d.png"), 4, 4));
    ImgTaskListModel list;
    list.append({ row });
    const auto task = TaskViewModel::create(
        RModel(), { row }, TaskOptions(), Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("out")), true));
    // Built here on the main thread, which makes that the thread the runner lives in. The custom
    // deleter is what brings the deletion back to it.
    std::shared_ptr<AIImageTask> runner(new AIImageTask(*task, list.board()), MainThreadDeleter {});
    QThread* deletedOn = nullptr;
    // Without a receiver the handler runs on the thread that deletes.
    QObject::connect(runner.get(), &QObject::destroyed, [&] { deletedOn = QThread::currentThread(); });

    // The pointer is moved and not copied, so the worker holds the last reference and its reset
    // triggers the deleter. The lambda must be mutable because reset changes the captured pointer.
    std::thread worker([runner = std::move(runner)]() mutable { runner.reset(); });
    worker.join();
    // The join shows only that the reference was dropped. The deletion itself happens on the main
    // thread, which has to be given time to run it.
    ASSERT_TRUE(waitUntil([&] { return deletedOn != nullptr; }));
    EXPECT_EQ(deletedOn, QCoreApplication::instance()->thread());
}

TEST_F(TaskRecordsTest, TaskRecordCopiesRowsAndPublishesItsState)
{
    const ImgTaskVM a = ImgTaskVM::create(image(QStringLiteral("a.png"), 3, 3));
    const ImgTaskVM b = ImgTaskVM::create(image(QStringLiteral("b.png"), 3, 3));
    QList<ImgTaskVM> rows { a, b };
    RModel model(QStringLiteral("Resr"), QStringLiteral("Resr.mlmodel"), QStringLiteral("9 MB"));
    const Url out = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("out")), true);
    TaskOptions options;
    options.enlarge = EnlargeOption::enlarge1X;
    options.webp = true;
    const auto task = TaskViewModel::create(model, rows, options, out);

    // The list and the rows are copied.
    rows.removeFirst();
    // After the removal, index 0 is row b. The task must still hold both rows, with b at index 1
    // and inited.
    rows[0].setState(ImgProcessState::error);
    ASSERT_EQ(task->actionImgs().size(), 2);
    EXPECT_EQ(task->actionImgs()[0].id(), a.id());
    EXPECT_EQ(task->actionImgs()[1].state(), ImgProcessState::inited);
    EXPECT_EQ(task->freezeModel(), model);
    EXPECT_EQ(task->selectionSize(), EnlargeOption::enlarge1X);
    EXPECT_EQ(task->options(), options);
    EXPECT_EQ(task->outputFolder(), out);
    EXPECT_EQ(task->actionState(), ActionTaskState::inited);

    // The spy is attached after creation, so it counts only the calls below: running, stopping and
    // finished make three, and the second finished adds none.
    QSignalSpy changes(task.get(), &TaskViewModel::actionStateChanged);
    task->setActionState(ActionTaskState::running);
    task->setActionState(ActionTaskState::stopping);
    task->setActionState(ActionTaskState::finished);
    task->setActionState(ActionTaskState::finished);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(task->actionState(), ActionTaskState::finished);
}
