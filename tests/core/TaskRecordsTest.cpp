// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QImage>
#include <QSignalSpy>
#include <QThread>

#include "pipeline/ImgProcessState.h"
#include "pipeline/ImgTaskVM.h"
#include "pipeline/TaskViewModel.h"
#include "support/SandboxTest.h"

namespace
{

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
        EXPECT_TRUE(picture.save(path, format)) << path.toStdString();
        return Url::fileURLWithPath(path);
    }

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(ImgProcessStates::rawValue(c.state), c.raw);
        EXPECT_EQ(ImgProcessStates::fromRawValue(c.raw), c.state);
        EXPECT_EQ(ImgProcessStates::description(c.state), QLatin1String(c.text));
        EXPECT_EQ(ImgProcessStates::isPending(c.state), c.pending);
    }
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
        const auto row = ImgTaskVM::create(c.url);
        EXPECT_EQ(row->width(), c.width);
        EXPECT_EQ(row->height(), c.height);
        EXPECT_EQ(row->id().size(), 20);
        EXPECT_EQ(row->srcImgURL(), c.url);
        EXPECT_EQ(row->actionImgURL(), c.url);
        EXPECT_EQ(row->resultImgURL(), std::nullopt);
        EXPECT_EQ(row->state(), ImgProcessState::inited);
        EXPECT_TRUE(row->errorMsg().isEmpty());
        EXPECT_FALSE(row->dimWarn());
    }
}

TEST_F(TaskRecordsTest, IdentityIsTheIdAndOrderIsTheFileName)
{
    m_sandbox.makeDir(QStringLiteral("a"));
    m_sandbox.makeDir(QStringLiteral("z"));
    const Url same = image(QStringLiteral("a/x.png"), 2, 2);
    const auto first = ImgTaskVM::create(same);
    const auto second = ImgTaskVM::create(same);
    EXPECT_NE(first->id(), second->id());
    EXPECT_FALSE(*first == *second);
    EXPECT_TRUE(*first == *first);
    EXPECT_EQ(qHash(*first, 7), qHash(first->id(), 7));
    const QSet<QString> ids { first->id(), second->id() };
    EXPECT_EQ(ids.size(), 2);

    // Same file name in another folder: neither comes first.
    const auto elsewhere = ImgTaskVM::create(image(QStringLiteral("z/x.png"), 2, 2));
    EXPECT_FALSE(*first < *elsewhere);
    EXPECT_FALSE(*elsewhere < *first);
    EXPECT_TRUE(*first <= *elsewhere && *first >= *elsewhere);

    // a.png from folder z comes before b.png from folder a.
    QList<std::shared_ptr<ImgTaskVM>> rows { ImgTaskVM::create(m_sandbox.url(QStringLiteral("a/c.png"))),
        ImgTaskVM::create(m_sandbox.url(QStringLiteral("a/b.png"))),
        ImgTaskVM::create(m_sandbox.url(QStringLiteral("z/a.png"))) };
    std::sort(rows.begin(), rows.end(), [](const auto& l, const auto& r) { return *l < *r; });
    QStringList names;
    for (const auto& row : rows)
        names << row->srcImgURL().path().section(QLatin1Char('/'), -2);
    EXPECT_EQ(names, QStringList({ QStringLiteral("z/a.png"), QStringLiteral("a/b.png"), QStringLiteral("a/c.png") }));
    EXPECT_TRUE(*rows[2] > *rows[0]);
}

TEST_F(TaskRecordsTest, UpdateStateIsPostedAndKeepsWhatIsNotGiven)
{
    const auto row = ImgTaskVM::create(image(QStringLiteral("p.png"), 4, 4));
    const Url result = m_sandbox.url(QStringLiteral("p-result.png"));
    QSignalSpy states(row.get(), &ImgTaskVM::stateChanged);
    QSignalSpy messages(row.get(), &ImgTaskVM::errorMsgChanged);
    QSignalSpy results(row.get(), &ImgTaskVM::resultImgURLChanged);

    // Returns at once; the change comes on a later turn of the event loop.
    row->updateState(ImgProcessState::processing);
    EXPECT_EQ(row->state(), ImgProcessState::inited);
    ASSERT_TRUE(waitUntil([&] { return row->state() == ImgProcessState::processing; }));

    row->updateState(ImgProcessState::error, QStringLiteral("model missing"));
    row->updateState(ImgProcessState::finished, std::nullopt, result);
    ASSERT_TRUE(waitUntil([&] { return row->state() == ImgProcessState::finished; }));
    EXPECT_EQ(row->errorMsg(), QStringLiteral("model missing"));
    EXPECT_EQ(row->resultImgURL(), result);

    // A state alone keeps the message and the result.
    row->updateState(ImgProcessState::waiting);
    ASSERT_TRUE(waitUntil([&] { return row->state() == ImgProcessState::waiting; }));
    EXPECT_EQ(row->errorMsg(), QStringLiteral("model missing"));
    EXPECT_EQ(row->resultImgURL(), result);

    EXPECT_EQ(states.count(), 4);
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(results.count(), 1);
}

TEST_F(TaskRecordsTest, PostsFromAWorkerArriveInOrderOnTheMainThread)
{
    constexpr int posts = 400;
    const auto row = ImgTaskVM::create(image(QStringLiteral("w.png"), 4, 4));
    QStringList seen;
    bool allOnMain = true;
    QObject::connect(row.get(), &ImgTaskVM::errorMsgChanged, row.get(), [&] {
        allOnMain = allOnMain && onMainThread();
        seen << row->errorMsg();
    });

    // The worker reads the row the way a runner does while the main thread
    // changes it.
    std::thread worker([&, row] {
        for (int i = 0; i < posts; ++i) {
            const auto state = i % 2 ? ImgProcessState::error : ImgProcessState::processing;
            row->updateState(state, QString::number(i));
            (void)row->state();
            (void)row->dimWarn();
            (void)row->actionImgURL();
        }
    });
    // Main-thread changes at the same time as the worker reads.
    for (int i = 0; i < 50; ++i) {
        row->setActionImgURL(m_sandbox.url(QStringLiteral("r%1.png").arg(i)));
        row->setDimWarn(i % 2 == 0);
    }
    worker.join();

    ASSERT_TRUE(waitUntil([&] { return seen.size() == posts; })) << seen.size();
    QStringList expected;
    for (int i = 0; i < posts; ++i)
        expected << QString::number(i);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(row->state(), ImgProcessState::error);
}

TEST_F(TaskRecordsTest, RecordsDroppedOnAWorkerAreDeletedOnTheMainThread)
{
    auto row = ImgTaskVM::create(image(QStringLiteral("d.png"), 4, 4));
    auto task
        = TaskViewModel::create(RModel(), { row }, EnlargeOption::enlarge2X, m_sandbox.url(QStringLiteral("out/")));
    QThread* rowDeletedOn = nullptr;
    QThread* taskDeletedOn = nullptr;
    // Without a receiver the handlers run on the thread that deletes.
    QObject::connect(row.get(), &QObject::destroyed, [&] { rowDeletedOn = QThread::currentThread(); });
    QObject::connect(task.get(), &QObject::destroyed, [&] { taskDeletedOn = QThread::currentThread(); });

    // The worker posts a change, then drops the last references: the posted
    // change finds no row and the records go on the main thread.
    std::thread worker([row = std::move(row), task = std::move(task)]() mutable {
        row->updateState(ImgProcessState::finished, QStringLiteral("late"));
        row.reset();
        task.reset();
    });
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return rowDeletedOn && taskDeletedOn; }));
    EXPECT_EQ(rowDeletedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(taskDeletedOn, QCoreApplication::instance()->thread());
}

TEST_F(TaskRecordsTest, TaskRecordSharesRowsAndPublishesItsState)
{
    const auto a = ImgTaskVM::create(image(QStringLiteral("a.png"), 3, 3));
    const auto b = ImgTaskVM::create(image(QStringLiteral("b.png"), 3, 3));
    QList<std::shared_ptr<ImgTaskVM>> rows { a, b };
    RModel model(QStringLiteral("Resr"), QStringLiteral("Resr.mlmodel"), QStringLiteral("9 MB"));
    const Url out = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("out")), true);
    const auto task = TaskViewModel::create(model, rows, EnlargeOption::enlarge1X, out);

    // The list is copied, the rows are the same objects.
    rows.removeFirst();
    ASSERT_EQ(task->actionImgs().size(), 2);
    EXPECT_EQ(task->actionImgs()[0].get(), a.get());
    EXPECT_EQ(task->actionImgs()[1].get(), b.get());
    EXPECT_EQ(task->freezeModel(), model);
    EXPECT_EQ(task->selectionSize(), EnlargeOption::enlarge1X);
    EXPECT_EQ(task->outputFolder(), out);
    EXPECT_EQ(task->actionState(), ActionTaskState::inited);

    // A worker watching for a stop between rows, as the runner does, sees the
    // state the main thread sets.
    QSignalSpy changes(task.get(), &TaskViewModel::actionStateChanged);
    task->setActionState(ActionTaskState::running);
    std::atomic<bool> sawStop = false;
    std::thread runner([&] {
        while (task->actionState() != ActionTaskState::stopping)
            std::this_thread::yield();
        sawStop = true;
    });
    task->setActionState(ActionTaskState::stopping);
    runner.join();
    EXPECT_TRUE(sawStop);
    task->setActionState(ActionTaskState::finished);
    task->setActionState(ActionTaskState::finished);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(task->actionState(), ActionTaskState::finished);
}
