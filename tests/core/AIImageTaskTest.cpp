// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include "catalogue/MAppGroup.h"
#include "catalogue/RModel.h"
#include "foundation/image/Image.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/StringError.h"
#include "pipeline/AIImageTask.h"
#include "pipeline/ImgTaskListModel.h"
#include "pipeline/ImgTaskVM.h"
#include "pipeline/TaskViewModel.h"
#include "settings/AppText.h"
#include "settings/Keys.h"
#include "support/ControlledEngine.h"
#include "support/ImageCompare.h"
#include "support/SandboxTest.h"
#include "support/TestModels.h"

namespace
{

using Rows = QList<ImgTaskVM>;

// Runs tasks with the tiny super-resolution model at 1x, so a result has its
// source's size and (nearly) its pixels. Results are named after their
// source alone. The rows live in a list as the application keeps them, and
// the task's reports are applied to it as the application does.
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
    }

    // A row in the list for a new image file of one colour and this size.
    ImgTaskVM row(const QString& relative, const cv::Scalar& colour, cv::Size size = { 7, 9 })
    {
        const Url url = m_sandbox.url(relative);
        m_sandbox.makeDir(relative.section(u'/', 0, -2));
        EXPECT_TRUE(Image(cv::Mat(size, CV_8UC3, colour)).writeImage(url, 1.0));
        return add(ImgTaskVM::create(url));
    }

    ImgTaskVM add(const ImgTaskVM& row)
    {
        m_list.append({ row });
        return row;
    }

    // The row as the list holds it now.
    ImgTaskVM now(const ImgTaskVM& row) const { return m_list.row(row.id()).value_or(ImgTaskVM()); }

    void setState(const ImgTaskVM& row, ImgProcessState state)
    {
        ImgTaskVM changed = now(row);
        changed.setState(state);
        m_list.replace(changed);
    }

    std::shared_ptr<TaskViewModel> task(const Rows& rows, const QString& key = QStringLiteral("RealESRGAN_x4plus"))
    {
        auto record = TaskViewModel::create(RModel(key, key + QStringLiteral(".mlmodel"), QString()),
            rows,
            TaskOptions::fromSettings(SettingsStore::standard(), EnlargeOption::enlarge1X),
            m_output);
        QObject::connect(record.get(), &TaskViewModel::actionStateChanged, &m_context, [this, raw = record.get()] {
            m_recordStates << raw->actionState();
        });
        return record;
    }

    // The runner of a task, its reports applied as the application does.
    std::unique_ptr<AIImageTask> runner(
        const std::shared_ptr<TaskViewModel>& record, ModelSession::Loader loader = ModelSession::defaultLoader())
    {
        auto runner = std::make_unique<AIImageTask>(*record, m_list.board(), std::move(loader));
        QObject::connect(runner.get(), &AIImageTask::taskStateChanged, &m_context, [this, record](ActionTaskState s) {
            record->setActionState(s);
            m_globalStates << s;
        });
        QObject::connect(runner.get(), &AIImageTask::applicationStateChanged, &m_context, [this](ActionTaskState s) {
            m_globalStates << s;
        });
        QObject::connect(runner.get(), &AIImageTask::rowChanged, &m_context, [this](const ImgTaskUpdate& update) {
            m_updatesOnMain = m_updatesOnMain && QThread::currentThread() == QCoreApplication::instance()->thread();
            m_list.apply(update);
        });
        QObject::connect(
            runner.get(), &AIImageTask::runningRowChanged, &m_context, [this](const QString& id) { m_runningId = id; });
        QObject::connect(record.get(), &TaskViewModel::actionStateChanged, runner.get(), [r = runner.get(), record] {
            if (record->actionState() == ActionTaskState::stopping)
                r->requestStop();
        });
        return runner;
    }

    // Runs the task on a worker thread and applies its reports until the
    // done condition holds; returns what run() threw.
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
    ImgTaskListModel m_list;
    // The receiver of the recording connections, gone with the test.
    QObject m_context;
    QList<ActionTaskState> m_recordStates;
    QList<ActionTaskState> m_globalStates;
    QString m_runningId;
    bool m_updatesOnMain = true;
};

// Every pending row is processed in turn and points at its result; rows
// already done are left alone; both task states go running, then finished;
// every report arrives as a value on the main thread.
TEST_F(AIImageTaskTest, ProcessesThePendingRows)
{
    const ImgTaskVM a = row(QStringLiteral("in/a.png"), { 200, 10, 10 });
    const ImgTaskVM b = row(QStringLiteral("in/b.png"), { 10, 200, 10 });
    const ImgTaskVM done = row(QStringLiteral("in/c.png"), { 10, 10, 200 });
    setState(b, ImgProcessState::waiting);
    setState(done, ImgProcessState::finished);
    const auto record = task(m_list.rows());
    {
        const auto r = runner(record);
        EXPECT_EQ(r->taskUID().size(), 10);
        runOnWorker(*r, [&] { return record->actionState() == ActionTaskState::finished; });
    }

    for (const auto& [source, name] : { std::pair { a, "a.png" }, std::pair { b, "b.png" } }) {
        SCOPED_TRACE(name);
        const ImgTaskVM r = now(source);
        const Url result = output(QString::fromLatin1(name));
        EXPECT_EQ(r.state(), ImgProcessState::finished);
        EXPECT_EQ(r.resultImgURL(), result);
        EXPECT_EQ(r.actionImgURL(), result);
        EXPECT_EQ(r.srcImgURL(), m_sandbox.url(QStringLiteral("in/") + QString::fromLatin1(name)));
        EXPECT_TRUE(imagesMatch(Image::contentsOf(result)->pixels(), Image::contentsOf(r.srcImgURL())->pixels(), 8));
        EXPECT_TRUE(
            loggedLines().contains(QStringLiteral("[Info] 💛 Success write result to ") + result.absoluteString()));
    }
    EXPECT_EQ(now(done).state(), ImgProcessState::finished);
    EXPECT_FALSE(now(done).resultImgURL());
    EXPECT_FALSE(QFileInfo::exists(output(QStringLiteral("c.png")).path()));
    EXPECT_EQ(m_recordStates, QList({ ActionTaskState::running, ActionTaskState::finished }));
    EXPECT_EQ(m_globalStates, QList({ ActionTaskState::running, ActionTaskState::finished }));
    EXPECT_EQ(m_runningId, b.id());
    EXPECT_TRUE(m_updatesOnMain);
    EXPECT_EQ(loggedLines().last(), QStringLiteral("[Info] 🎉 AI Image Task deinited"));
}

// A stop asked for while a row is processed lets that row end and leaves the
// rows after it as they were; the task still ends finished. The engine holds
// the second row until the test has asked to stop.
TEST_F(AIImageTaskTest, StopsBetweenRows)
{
    const ImgTaskVM first = row(QStringLiteral("in/a.png"), { 200, 10, 10 });
    const ImgTaskVM held = row(QStringLiteral("in/b.png"), { 10, 200, 10 });
    const ImgTaskVM later = row(QStringLiteral("in/c.png"), { 10, 10, 200 });
    const ImgTaskVM waiting = row(QStringLiteral("in/d.png"), { 90, 90, 90 });
    setState(waiting, ImgProcessState::waiting);
    const auto record = task(m_list.rows());
    std::atomic<bool> inSecondRow = false;
    std::atomic<bool> release = false;
    const auto r = runner(record, ControlledEngine::loader(std::make_shared<std::atomic<int>>(), [&](int run) {
        if (run != 2)
            return;
        inSecondRow = true;
        while (!release)
            std::this_thread::yield();
    }));

    std::thread worker([&] { r->run(); });
    EXPECT_TRUE(waitUntil([&] { return inSecondRow && now(held).state() == ImgProcessState::processing; }));
    record->setActionState(ActionTaskState::stopping);
    release = true;
    worker.join();
    EXPECT_TRUE(waitUntil([&] { return record->actionState() == ActionTaskState::finished; }));

    EXPECT_EQ(now(first).state(), ImgProcessState::finished);
    EXPECT_EQ(now(held).state(), ImgProcessState::finished);
    EXPECT_EQ(now(later).state(), ImgProcessState::inited);
    EXPECT_EQ(now(waiting).state(), ImgProcessState::waiting);
    EXPECT_FALSE(now(later).resultImgURL());
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("[Info] Stopping task mark")));
    EXPECT_EQ(
        m_recordStates, QList({ ActionTaskState::running, ActionTaskState::stopping, ActionTaskState::finished }));
    EXPECT_EQ(m_globalStates, QList({ ActionTaskState::running, ActionTaskState::finished }));
}

// A cancel stops the image being processed before its next tile: nothing is
// written, the row is as it was, and the rows after it are left alone.
TEST_F(AIImageTaskTest, CancelStopsBetweenTiles)
{
    // 600 x 600 runs in nine tiles of 256 + 2 x 12.
    const ImgTaskVM large = row(QStringLiteral("in/large.png"), { 120, 60, 30 }, { 600, 600 });
    const ImgTaskVM next = row(QStringLiteral("in/next.png"), { 10, 10, 200 });
    const auto record = task(m_list.rows());
    std::atomic<int> runs = 0;
    std::unique_ptr<AIImageTask> r;
    r = runner(record, ControlledEngine::loader(std::make_shared<std::atomic<int>>(), [&](int run) {
        runs = run;
        if (run == 2)
            r->cancel();
    }));
    runOnWorker(*r, [&] { return record->actionState() == ActionTaskState::finished; });

    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(r->isCancelled());
    EXPECT_EQ(now(large).state(), ImgProcessState::inited);
    EXPECT_FALSE(now(large).resultImgURL());
    EXPECT_EQ(now(next).state(), ImgProcessState::inited);
    EXPECT_TRUE(QDir(m_output.path()).isEmpty());
}

// One model load serves the whole batch, and the options read at the start
// serve every row: settings changed while the task runs do not reach it.
TEST_F(AIImageTaskTest, LoadsTheModelOnceAndKeepsItsOptions)
{
    for (const char* name : { "a", "b", "c", "d" })
        row(QStringLiteral("in/%1.png").arg(QLatin1String(name)), { 30, 90, 150 });
    const auto record = task(m_list.rows());
    const auto loads = std::make_shared<std::atomic<int>>();
    std::atomic<bool> firstRun = false;
    std::atomic<bool> release = false;
    const auto r = runner(record, ControlledEngine::loader(loads, [&](int run) {
        if (run != 1)
            return;
        firstRun = true;
        while (!release)
            std::this_thread::yield();
    }));

    std::thread worker([&] { r->run(); });
    ASSERT_TRUE(waitUntil([&] { return firstRun.load(); }));
    SettingsStore::standard().set(Keys::checkboxAvif, true);
    SettingsStore::standard().set(Keys::checkboxFileWh, true);
    release = true;
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return record->actionState() == ActionTaskState::finished; }));

    EXPECT_EQ(loads->load(), 1);
    EXPECT_EQ(QDir(m_output.path()).entryList(QDir::Files),
        QStringList(
            { QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"), QStringLiteral("d.png") }));
}

// With nothing left to process only the application-wide state finishes;
// the task record stays running.
TEST_F(AIImageTaskTest, NothingPendingFinishesOnlyTheApplicationState)
{
    const ImgTaskVM finished = row(QStringLiteral("in/a.png"), { 200, 10, 10 });
    const ImgTaskVM failed = row(QStringLiteral("in/b.png"), { 10, 200, 10 });
    setState(finished, ImgProcessState::finished);
    setState(failed, ImgProcessState::error);
    const auto record = task(m_list.rows());
    const auto r = runner(record);
    runOnWorker(*r, [&] { return m_globalStates.size() == 2; });

    EXPECT_EQ(m_globalStates, QList({ ActionTaskState::running, ActionTaskState::finished }));
    EXPECT_EQ(m_recordStates, QList({ ActionTaskState::running }));
    EXPECT_EQ(record->actionState(), ActionTaskState::running);
    EXPECT_TRUE(m_runningId.isEmpty());
}

// Rows removed from the list before the task reaches them are skipped; a
// finished row reset meanwhile is processed, as the list shows it.
TEST_F(AIImageTaskTest, RowsAreChosenAsTheListHoldsThemWhenReached)
{
    const ImgTaskVM a = row(QStringLiteral("in/a.png"), { 200, 10, 10 });
    const ImgTaskVM removed = row(QStringLiteral("in/b.png"), { 10, 200, 10 });
    const ImgTaskVM reset = row(QStringLiteral("in/c.png"), { 10, 10, 200 });
    setState(reset, ImgProcessState::finished);
    const auto record = task(m_list.rows());
    std::atomic<bool> inFirstRow = false;
    std::atomic<bool> release = false;
    const auto r = runner(record, ControlledEngine::loader(std::make_shared<std::atomic<int>>(), [&](int run) {
        if (run != 1)
            return;
        inFirstRow = true;
        while (!release)
            std::this_thread::yield();
    }));

    std::thread worker([&] { r->run(); });
    ASSERT_TRUE(waitUntil([&] { return inFirstRow.load(); }));
    m_list.remove({ removed.id() });
    ImgTaskVM again = now(reset);
    again.reset();
    m_list.replace(again);
    release = true;
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return record->actionState() == ActionTaskState::finished; }));

    EXPECT_EQ(now(a).state(), ImgProcessState::finished);
    EXPECT_EQ(now(reset).state(), ImgProcessState::finished);
    EXPECT_EQ(QDir(m_output.path()).entryList(QDir::Files),
        QStringList({ QStringLiteral("a.png"), QStringLiteral("c.png") }));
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
    const auto r = runner(record);
    runOnWorker(*r, [&] { return record->actionState() == ActionTaskState::finished; });

    const QString uid = r->taskUID();
    const QStringList names = { QStringLiteral("x_") + uid + QStringLiteral(".png"),
        QStringLiteral("x_") + uid + QStringLiteral("_2.png"),
        QStringLiteral("x_") + uid + QStringLiteral("_3.png") };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(now(rows[i]).resultImgURL(), output(names[i]));
        EXPECT_TRUE(imagesMatch(
            Image::contentsOf(output(names[i]))->pixels(), Image::contentsOf(rows[i].srcImgURL())->pixels(), 8));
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
        const ImgTaskVM source = row(QStringLiteral("in/a.jpg"), { 200, 10, 10 });
        const auto record = task({ source });
        const auto r = runner(record);
        runOnWorker(*r, [&] { return record->actionState() == ActionTaskState::finished; });
        ASSERT_EQ(now(source).resultImgURL(), output(QString::fromLatin1(c.name)));
        EXPECT_EQ(
            m_sandbox.readFile(QStringLiteral("out/") + QString::fromLatin1(c.name)).mid(c.offset, c.magic.size()),
            c.magic);
    }
}

// A failing row is marked with its message (also logged) and the rows after
// it are processed: an unreadable source (with the reader's reason after the
// row's text), and a result that cannot be written (the output folder is
// below a regular file).
TEST_F(AIImageTaskTest, FailingRowsDoNotStopTheTask)
{
    const ImgTaskVM good = row(QStringLiteral("in/a.png"), { 200, 10, 10 });
    m_sandbox.writeFile(QStringLiteral("in/broken.png"), "not an image");
    const ImgTaskVM broken = add(ImgTaskVM::create(m_sandbox.url(QStringLiteral("in/broken.png"))));
    const ImgTaskVM last = row(QStringLiteral("in/c.png"), { 10, 10, 200 });
    const auto record = task({ good, broken, last });
    const auto r = runner(record);
    runOnWorker(*r, [&] { return record->actionState() == ActionTaskState::finished; });

    const ImgTaskVM failed = now(broken);
    EXPECT_EQ(failed.state(), ImgProcessState::error);
    EXPECT_TRUE(failed.errorMsg().startsWith(AppText::textConvertImageFail() + u' '))
        << failed.errorMsg().toStdString();
    EXPECT_TRUE(failed.errorMsg().contains(QStringLiteral("broken.png"))) << failed.errorMsg().toStdString();
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("[Error] ") + failed.errorMsg()));
    EXPECT_EQ(failed.actionImgURL(), failed.srcImgURL());
    EXPECT_EQ(now(good).state(), ImgProcessState::finished);
    EXPECT_EQ(now(last).state(), ImgProcessState::finished);

    m_sandbox.writeFile(QStringLiteral("plain"), "a file");
    m_output = Url::fileURLWithPath(m_sandbox.path(QStringLiteral("plain")) + QStringLiteral("/out"), true);
    const ImgTaskVM unwritable = row(QStringLiteral("in/d.png"), { 10, 200, 10 });
    const auto second = task({ unwritable });
    const auto blocked = runner(second);
    runOnWorker(*blocked, [&] { return second->actionState() == ActionTaskState::finished; });
    const QString message = AppText::textFailToWriteResultTo() + u' '
        + m_sandbox.url(QStringLiteral("plain/out/d.png")).absoluteString() + QStringLiteral(": ")
        + QString::fromLocal8Bit(std::error_code(ENOTDIR, std::generic_category()).message());
    EXPECT_EQ(now(unwritable).state(), ImgProcessState::error);
    EXPECT_EQ(now(unwritable).errorMsg(), message);
    EXPECT_FALSE(now(unwritable).resultImgURL());
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("[Error] ") + message));
}

// A source the reader refuses fails its row with the row's text and then
// the reader's own reason: a cut-off JPEG, and a PNG whose header claims more
// pixels than the program decodes.
TEST_F(AIImageTaskTest, UnreadableSourcesSayWhy)
{
    QByteArray jpeg;
    {
        const Url full = m_sandbox.url(QStringLiteral("full.jpg"));
        ASSERT_TRUE(Image(cv::Mat(64, 64, CV_8UC3, cv::Scalar(20, 90, 200))).writeImage(full, 1.0));
        jpeg = m_sandbox.readFile(QStringLiteral("full.jpg"));
    }
    m_sandbox.makeDir(QStringLiteral("in"));
    m_sandbox.writeFile(QStringLiteral("in/cut.jpg"), jpeg.left(jpeg.size() / 2));
    // The PNG signature and an IHDR chunk of 60000 x 60000, 8-bit RGB.
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    png += QByteArray::fromHex("0000ea600000ea600802000000");
    png += QByteArray::fromHex("00000000");
    m_sandbox.writeFile(QStringLiteral("in/huge.png"), png);
    const ImgTaskVM cut = add(ImgTaskVM::create(m_sandbox.url(QStringLiteral("in/cut.jpg"))));
    const ImgTaskVM huge = add(ImgTaskVM::create(m_sandbox.url(QStringLiteral("in/huge.png"))));
    const auto record = task({ cut, huge });
    const auto r = runner(record);
    runOnWorker(*r, [&] { return record->actionState() == ActionTaskState::finished; });

    for (const ImgTaskVM& row : { cut, huge }) {
        SCOPED_TRACE(row.srcImgURL().lastPathComponent().toStdString());
        const QString message = now(row).errorMsg();
        EXPECT_EQ(now(row).state(), ImgProcessState::error);
        EXPECT_TRUE(message.startsWith(AppText::textConvertImageFail() + u' ')) << message.toStdString();
        EXPECT_GT(message.size(), AppText::textConvertImageFail().size() + 10) << message.toStdString();
    }
    EXPECT_NE(now(cut).errorMsg(), now(huge).errorMsg());
}

// Without the colouriser's model run() refuses to start and changes nothing.
TEST_F(AIImageTaskTest, ColouriserNeedsItsModel)
{
    const ImgTaskVM source = row(QStringLiteral("in/a.png"), { 200, 10, 10 });
    const auto record = task({ source }, QStringLiteral("colorizerA"));
    const auto r = runner(record);
    const std::exception_ptr thrown = runOnWorker(*r, [] { return true; });
    QCoreApplication::processEvents();

    ASSERT_TRUE(thrown);
    try {
        std::rethrow_exception(thrown);
    } catch (const StringError& error) {
        EXPECT_EQ(error.text(), AppText::textColorizerAiModelNotExis());
    }
    EXPECT_EQ(now(source).state(), ImgProcessState::inited);
    EXPECT_EQ(record->actionState(), ActionTaskState::inited);
    EXPECT_TRUE(m_recordStates.isEmpty());
    EXPECT_TRUE(m_globalStates.isEmpty());
}

} // namespace
