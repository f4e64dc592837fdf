// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "settings/AppText.h"
#include "settings/Keys.h"
#include "catalogue/MAppGroup.h"
#include "catalogue/RModel.h"
#include "foundation/image/Image.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/StringError.h"
#include "pipeline/AIImageTask.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ImgTaskVM.h"
#include "pipeline/TaskViewModel.h"
#include "support/ImageCompare.h"
#include "support/SandboxTest.h"
#include "support/TestModels.h"

namespace
{

using Rows = QList<std::shared_ptr<ImgTaskVM>>;

// Runs tasks with the tiny super-resolution model at 1x, so a result has its
// source's size and (nearly) its pixels. Results are named after their
// source alone.
class AIImageTaskTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        const QString compiled = MAppGroup::modelsDir() + QStringLiteral("/RealESRGAN_x4plus.mlmodelc");
        if (!QFileInfo::exists(compiled))
            TestModels::compile(QStringLiteral("sr_free_x4.mlmodel"), compiled);
        SettingsStore::standard().set(Keys::checkboxFileWh, false);
        SettingsStore::standard().set(Keys::checkboxFileAt, false);
        m_output = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("out")), true);
        GlobalViewModel& vm = GlobalViewModel::shared();
        QObject::connect(&vm, &GlobalViewModel::taskActionStateChanged, &m_context, [this, &vm] {
            m_globalStates << vm.taskActionState();
        });
    }

    // A row for a new image file of one colour.
    std::shared_ptr<ImgTaskVM> row(const QString& relative, const cv::Scalar& colour) const
    {
        const Url url = m_sandbox.url(relative);
        m_sandbox.makeDir(relative.section(u'/', 0, -2));
        EXPECT_TRUE(Image(cv::Mat(9, 7, CV_8UC3, colour)).writeImage(url, 1.0));
        return ImgTaskVM::create(url);
    }

    std::shared_ptr<TaskViewModel> task(const Rows& rows, const QString& key = QStringLiteral("RealESRGAN_x4plus"))
    {
        auto record = TaskViewModel::create(
            RModel(key, key + QStringLiteral(".mlmodel"), QString()), rows, EnlargeOption::enlarge1X, m_output);
        QObject::connect(record.get(), &TaskViewModel::actionStateChanged, &m_context, [this, raw = record.get()] {
            m_recordStates << raw->actionState();
        });
        return record;
    }

    // Runs the task on a worker thread and applies its posts until the done
    // condition holds; returns what run() threw.
    static std::exception_ptr runOnWorker(AIImageTask& runner, const std::function<bool()>& done)
    {
        std::exception_ptr thrown;
        std::thread worker([&] {
            try {
                runner.run();
            } catch (...) {
                thrown = std::current_exception();
            }
        });
        worker.join();
        EXPECT_TRUE(waitUntil(done));
        return thrown;
    }

    Url output(const QString& name) const { return m_output.appendingPathComponent(name, false); }

    Url m_output;
    // The receiver of the recording connections, gone with the test.
    QObject m_context;
    QList<ActionTaskState> m_recordStates;
    QList<ActionTaskState> m_globalStates;
};

// Every pending row is processed in turn and points at its result; rows
// already done are left alone; both task states go running, then finished.
TEST_F(AIImageTaskTest, ProcessesThePendingRows)
{
    const auto a = row(QStringLiteral("in/a.png"), { 200, 10, 10 });
    const auto b = row(QStringLiteral("in/b.png"), { 10, 200, 10 });
    const auto done = row(QStringLiteral("in/c.png"), { 10, 10, 200 });
    b->setState(ImgProcessState::waiting);
    done->setState(ImgProcessState::finished);
    const auto record = task({ a, b, done });
    {
        AIImageTask runner(record);
        EXPECT_EQ(runner.taskUID().size(), 10);
        runOnWorker(runner, [&] { return record->actionState() == ActionTaskState::finished; });
    }

    for (const auto& [r, name] : { std::pair { a, "a.png" }, std::pair { b, "b.png" } }) {
        SCOPED_TRACE(name);
        const Url result = output(QString::fromLatin1(name));
        EXPECT_EQ(r->state(), ImgProcessState::finished);
        EXPECT_EQ(r->resultImgURL(), result);
        EXPECT_EQ(r->actionImgURL(), result);
        EXPECT_EQ(r->srcImgURL(), m_sandbox.url(QStringLiteral("in/") + QString::fromLatin1(name)));
        EXPECT_TRUE(imagesMatch(Image::contentsOf(result)->pixels(), Image::contentsOf(r->srcImgURL())->pixels(), 8));
        EXPECT_TRUE(
            loggedLines().contains(QStringLiteral("[Info] 💛 Success write result to ") + result.absoluteString()));
    }
    EXPECT_EQ(done->state(), ImgProcessState::finished);
    EXPECT_FALSE(done->resultImgURL());
    EXPECT_FALSE(QFileInfo::exists(output(QStringLiteral("c.png")).path()));
    EXPECT_EQ(m_recordStates, QList({ ActionTaskState::running, ActionTaskState::finished }));
    EXPECT_EQ(m_globalStates, QList({ ActionTaskState::running, ActionTaskState::finished }));
    EXPECT_EQ(GlobalViewModel::shared().taskRunningImgVMID(), b->id());
    EXPECT_EQ(loggedLines().last(), QStringLiteral("[Info] 🎉 AI Image Task deinited"));
}

// A stop asked for while a row is processed lets that row end and leaves the
// rows after it as they were; the task still ends finished. The second row's
// file is a pipe, so the worker waits in it until the test has asked to stop.
TEST_F(AIImageTaskTest, StopsBetweenRows)
{
    const auto first = row(QStringLiteral("in/a.png"), { 200, 10, 10 });
    const auto held = row(QStringLiteral("in/b.png"), { 10, 200, 10 });
    const auto later = row(QStringLiteral("in/c.png"), { 10, 10, 200 });
    const auto waiting = row(QStringLiteral("in/d.png"), { 90, 90, 90 });
    waiting->setState(ImgProcessState::waiting);
    const QString pipe = m_sandbox.path(QStringLiteral("in/pipe.png"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    held->setActionImgURL(Url::fileURLWithPath(pipe));
    const auto record = task({ first, held, later, waiting });
    AIImageTask runner(record);

    std::thread worker([&] { runner.run(); });
    EXPECT_TRUE(waitUntil([&] { return held->state() == ImgProcessState::processing; }));
    record->setActionState(ActionTaskState::stopping);
    // Let the worker open the pipe by opening its other end: it finds no
    // image there, so the row fails. Should the worker never come, the test
    // fails instead of hanging.
    EXPECT_TRUE(waitUntil([&] {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    }));
    worker.join();
    EXPECT_TRUE(waitUntil([&] { return record->actionState() == ActionTaskState::finished; }));

    EXPECT_EQ(first->state(), ImgProcessState::finished);
    EXPECT_EQ(held->state(), ImgProcessState::error);
    EXPECT_EQ(later->state(), ImgProcessState::inited);
    EXPECT_EQ(waiting->state(), ImgProcessState::waiting);
    EXPECT_FALSE(later->resultImgURL());
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("[Info] Stopping task mark")));
    EXPECT_EQ(
        m_recordStates, QList({ ActionTaskState::running, ActionTaskState::stopping, ActionTaskState::finished }));
    EXPECT_EQ(m_globalStates, QList({ ActionTaskState::running, ActionTaskState::finished }));
}

// With nothing left to process only the application-wide state finishes;
// the task record stays running.
TEST_F(AIImageTaskTest, NothingPendingFinishesOnlyTheApplicationState)
{
    const auto finished = row(QStringLiteral("in/a.png"), { 200, 10, 10 });
    const auto failed = row(QStringLiteral("in/b.png"), { 10, 200, 10 });
    finished->setState(ImgProcessState::finished);
    failed->setState(ImgProcessState::error);
    const auto record = task({ finished, failed });
    AIImageTask runner(record);
    runOnWorker(runner, [&] { return m_globalStates.size() == 2; });

    EXPECT_EQ(m_globalStates, QList({ ActionTaskState::running, ActionTaskState::finished }));
    EXPECT_EQ(m_recordStates, QList({ ActionTaskState::running }));
    EXPECT_EQ(record->actionState(), ActionTaskState::running);
    EXPECT_TRUE(GlobalViewModel::shared().taskRunningImgVMID().isEmpty());
}

// Three sources of the same name from different folders give three files;
// none replaces another or the older file already in the output folder.
TEST_F(AIImageTaskTest, SameNamedResultsAreAllKept)
{
    m_sandbox.writeFile(QStringLiteral("out/x.png"), "older file");
    const Rows rows = { row(QStringLiteral("one/x.png"), { 200, 10, 10 }),
        row(QStringLiteral("two/x.png"), { 10, 200, 10 }),
        row(QStringLiteral("three/x.png"), { 10, 10, 200 }) };
    const auto record = task(rows);
    AIImageTask runner(record);
    runOnWorker(runner, [&] { return record->actionState() == ActionTaskState::finished; });

    const QString uid = runner.taskUID();
    const QStringList names = { QStringLiteral("x_") + uid + QStringLiteral(".png"),
        QStringLiteral("x_") + uid + QStringLiteral("_2.png"),
        QStringLiteral("x_") + uid + QStringLiteral("_3.png") };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(rows[i]->resultImgURL(), output(names[i]));
        EXPECT_TRUE(imagesMatch(
            Image::contentsOf(output(names[i]))->pixels(), Image::contentsOf(rows[i]->srcImgURL())->pixels(), 8));
    }
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("out/x.png")), QByteArray("older file"));
    EXPECT_EQ(loggedLines().filter(QStringLiteral("[Warn] File already exist ")).size(), 6);
}

// The format settings name the result, and the name picks the writer.
TEST_F(AIImageTaskTest, FormatSettingsPickTheWriter)
{
    struct Case {
        const SettingsKey<bool>* key;
        const char* name;
        int offset;
        QByteArray magic;
    };
    const std::vector<Case> cases = {
        { &Keys::checkboxAvif, "a.avif", 4, "ftypavif" },
        { &Keys::checkboxWebp, "a.webp", 8, "WEBP" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore::standard().set(Keys::checkboxAvif, false);
        SettingsStore::standard().set(Keys::checkboxWebp, false);
        SettingsStore::standard().set(*c.key, true);
        const auto r = row(QStringLiteral("in/a.jpg"), { 200, 10, 10 });
        const auto record = task({ r });
        AIImageTask runner(record);
        runOnWorker(runner, [&] { return record->actionState() == ActionTaskState::finished; });
        ASSERT_EQ(r->resultImgURL(), output(QString::fromLatin1(c.name)));
        EXPECT_EQ(
            m_sandbox.readFile(QStringLiteral("out/") + QString::fromLatin1(c.name)).mid(c.offset, c.magic.size()),
            c.magic);
    }
}

// A failing row is marked with its message (also logged) and the rows after
// it are processed: an unreadable source, and a result that cannot be
// written (the output folder is below a regular file).
TEST_F(AIImageTaskTest, FailingRowsDoNotStopTheTask)
{
    const auto good = row(QStringLiteral("in/a.png"), { 200, 10, 10 });
    m_sandbox.writeFile(QStringLiteral("in/broken.png"), "not an image");
    const auto broken = ImgTaskVM::create(m_sandbox.url(QStringLiteral("in/broken.png")));
    const auto last = row(QStringLiteral("in/c.png"), { 10, 10, 200 });
    const auto record = task({ good, broken, last });
    AIImageTask runner(record);
    runOnWorker(runner, [&] { return record->actionState() == ActionTaskState::finished; });

    EXPECT_EQ(broken->state(), ImgProcessState::error);
    EXPECT_EQ(broken->errorMsg(), AppText::textConvertImageFail());
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("[Error] ") + AppText::textConvertImageFail()));
    EXPECT_EQ(broken->actionImgURL(), broken->srcImgURL());
    EXPECT_EQ(good->state(), ImgProcessState::finished);
    EXPECT_EQ(last->state(), ImgProcessState::finished);

    m_sandbox.writeFile(QStringLiteral("plain"), "a file");
    m_output = Url::fileURLWithPath(m_sandbox.path(QStringLiteral("plain")) + QStringLiteral("/out"), true);
    const auto unwritable = row(QStringLiteral("in/d.png"), { 10, 200, 10 });
    const auto second = task({ unwritable });
    AIImageTask blocked(second);
    runOnWorker(blocked, [&] { return second->actionState() == ActionTaskState::finished; });
    const QString message
        = AppText::textFailToWriteResultTo() + u' ' + m_sandbox.url(QStringLiteral("plain/out/d.png")).absoluteString();
    EXPECT_EQ(unwritable->state(), ImgProcessState::error);
    EXPECT_EQ(unwritable->errorMsg(), message);
    EXPECT_FALSE(unwritable->resultImgURL());
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("[Error] ") + message));
}

// Without the colouriser's model run() refuses to start and changes nothing.
TEST_F(AIImageTaskTest, ColouriserNeedsItsModel)
{
    const auto r = row(QStringLiteral("in/a.png"), { 200, 10, 10 });
    const auto record = task({ r }, QStringLiteral("colorizerA"));
    AIImageTask runner(record);
    const std::exception_ptr thrown = runOnWorker(runner, [] { return true; });
    QCoreApplication::processEvents();

    ASSERT_TRUE(thrown);
    try {
        std::rethrow_exception(thrown);
    } catch (const StringError& error) {
        EXPECT_EQ(error.text(), AppText::textColorizerAiModelNotExis());
    }
    EXPECT_EQ(r->state(), ImgProcessState::inited);
    EXPECT_EQ(record->actionState(), ActionTaskState::inited);
    EXPECT_TRUE(m_recordStates.isEmpty());
    EXPECT_TRUE(m_globalStates.isEmpty());
}

} // namespace
