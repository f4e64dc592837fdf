// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include <QDir>
#include <QRegularExpression>

#include "foundation/image/FilePhotoItemProvider.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/system/LoadProgress.h"
#include "foundation/system/MainQueue.h"
#include "foundation/image/PhotoTask.h"
#include "foundation/system/StringError.h"
#include "support/SandboxTest.h"

namespace
{

// Runs PhotoTask on picked items and checks what it copies and what it reports. Items are either
// real files behind FilePhotoItemProvider or ControlledProvider objects, whose progress and
// completion the test drives by hand, partly from another thread. The task's reports arrive at
// RecordingDelegate, which checks that they come on the main thread and stores them. Tests set the
// delegate, start the task, wait for a finish and then read the stored reports.
class RecordingDelegate final : public PhotoTaskDelegate
{
public:
    void photoTaskDidUpdate(float progress) override
    {
        EXPECT_TRUE(MainQueue::isMainThread());
        m_progress.append(progress);
    }
    void photoTaskDidFinish(const QList<Url>& results, const std::optional<Url>& folder) override
    {
        EXPECT_TRUE(MainQueue::isMainThread());
        ++m_finishes;
        m_results = results;
        m_folder = folder;
    }

    QList<float> m_progress;
    // A count and not a flag, so that a test can require exactly one final report.
    int m_finishes = 0;
    QList<Url> m_results;
    std::optional<Url> m_folder;
};

// A provider the test drives: it hands out its progress and keeps the
// completion until complete() is called.
class ControlledProvider final : public PhotoItemProvider
{
public:
    explicit ControlledProvider(QStringList types)
        : m_types(std::move(types))
    {
    }

    QStringList registeredTypeIdentifiers() const override { return m_types; }
    // Starts nothing by itself: it stores the completion for complete() and returns the progress
    // object that the test can change through m_progress.
    std::shared_ptr<LoadProgress> loadFileRepresentation(const QString& type, LoadCompletion completion) override
    {
        // The mutex guards the requested type and the completion, because complete() is called
        // from a thread of the test's own while other calls may come from elsewhere.
        const std::lock_guard lock(m_mutex);
        m_requestedType = type;
        m_completion = std::move(completion);
        return m_progress;
    }

    bool isLoading() const
    {
        const std::lock_guard lock(m_mutex);
        // A stored completion means that a load was requested and has not been completed yet.
        return static_cast<bool>(m_completion);
    }
    QString requestedType() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requestedType;
    }
    // Call it after isLoading() has turned true, as before that there is no completion to run.
    void complete(const std::optional<Url>& file, const std::exception_ptr& error)
    {
        LoadCompletion completion;
        {
            // The completion is moved out under the lock and run after its release, so a callback
            // that comes back into this provider does not deadlock. The exchange also empties the
            // member, which makes isLoading() false again.
            const std::lock_guard lock(m_mutex);
            completion = std::exchange(m_completion, {});
        }
        completion(file, error);
    }

    const std::shared_ptr<LoadProgress> m_progress = std::make_shared<LoadProgress>();

private:
    const QStringList m_types;
    mutable std::mutex m_mutex;
    QString m_requestedType;
    LoadCompletion m_completion;
};

} // namespace

class PhotoTaskTest : public SandboxTest
{
protected:
    // Writes a real file into the sandbox and wraps it as a picked item.
    PhotoPickResult picked(const QString& relative, const QByteArray& content)
    {
        m_sandbox.writeFile(relative, content);
        return { std::make_shared<FilePhotoItemProvider>(m_sandbox.url(relative)) };
    }

    // Starts a task with the recording delegate and waits for its final report.
    void runToEnd(const QList<PhotoPickResult>& results)
    {
        const auto task = PhotoTask::create(results);
        // Set before start(), so that no report can go out while the delegate is still missing.
        task->setDelegate(m_delegate);
        task->start();
        ASSERT_TRUE(waitUntil([this] { return m_delegate->m_finishes > 0; }));
    }

    // Runs the posted work that is already queued on the main thread.
    static void drainMainQueue()
    {
        bool reached = false;
        // The marker is posted behind the work already waiting, so once it has run, in posting
        // order, the earlier work has run too.
        MainQueue::async([&reached] { reached = true; });
        ASSERT_TRUE(waitUntil([&reached] { return reached; }));
    }

    std::shared_ptr<RecordingDelegate> m_delegate = std::make_shared<RecordingDelegate>();
};

// Photos land in the program's own container, in a new time-stamped folder.
TEST_F(PhotoTaskTest, CopiesIntoATimeStampedFolderOfTheContainer)
{
    runToEnd({ picked(QStringLiteral("pics/a.jpg"), "AAA"), picked(QStringLiteral("pics/b.png"), "BBBB") });
    ASSERT_TRUE(m_delegate->m_folder);
    const QString folder = m_delegate->m_folder->path();
    const QString tmp = KelvoApp::getAppDocumentPath().path() + QStringLiteral("/TMP/");
    EXPECT_TRUE(folder.startsWith(tmp)) << folder.toStdString();
    EXPECT_TRUE(folder.startsWith(m_sandbox.path(QStringLiteral("data"))));
    // After the TMP path is cut off, the name must be eight digits, six digits and "FS" with the
    // number of picked items, here 2.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{8}-\d{6}-FS2$)")).match(folder.mid(tmp.size())).hasMatch())
        << folder.toStdString();
    ASSERT_EQ(m_delegate->m_results.size(), 2);
    QStringList names;
    for (const Url& result : m_delegate->m_results) {
        names << result.lastPathComponent();
        EXPECT_EQ(result.deletingLastPathComponent().path(), folder);
    }
    // Sorted because the order in which copies finish is not part of the check.
    names.sort();
    EXPECT_EQ(names, (QStringList { QStringLiteral("a.jpg"), QStringLiteral("b.png") }));
    // readFile takes a path relative to the sandbox, so the root and the slash after it are cut
    // off.
    EXPECT_EQ(m_sandbox.readFile(folder.mid(m_sandbox.root().size() + 1) + QStringLiteral("/a.jpg")), "AAA");
    EXPECT_EQ(m_sandbox.readFile(folder.mid(m_sandbox.root().size() + 1) + QStringLiteral("/b.png")), "BBBB");
    // Sources stay; the user's own Documents folder is never touched.
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("pics/a.jpg")), "AAA");
    EXPECT_FALSE(QFileInfo::exists(m_sandbox.path(QStringLiteral("home/Documents"))));
}

// Photos of the same name all arrive, under distinct names.
TEST_F(PhotoTaskTest, SameNamesNeverOverwrite)
{
    runToEnd({ picked(QStringLiteral("one/IMG_0001.HEIC"), "first"),
        picked(QStringLiteral("two/IMG_0001.HEIC"), "second"),
        picked(QStringLiteral("three/IMG_0001.HEIC"), "third") });
    ASSERT_EQ(m_delegate->m_results.size(), 3);
    QStringList names;
    QStringList contents;
    for (const Url& result : m_delegate->m_results) {
        names << result.lastPathComponent();
        QFile file(result.path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        contents << QString::fromLatin1(file.readAll());
    }
    // Names and contents are sorted separately: the test does not fix which photo gets which
    // suffix, just that three names and three contents survive.
    names.sort();
    contents.sort();
    // The name without a suffix sorts last because "-" comes before "." in character order.
    EXPECT_EQ(names,
        (QStringList {
            QStringLiteral("IMG_0001-2.HEIC"), QStringLiteral("IMG_0001-3.HEIC"), QStringLiteral("IMG_0001.HEIC") }));
    EXPECT_EQ(contents, (QStringList { QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third") }));
}

// With nothing to wait for, the task still reports once and still names a folder, ending in "FS0",
// but sends no progress.
TEST_F(PhotoTaskTest, EmptyListCompletesAtOnce)
{
    runToEnd({});
    EXPECT_EQ(m_delegate->m_finishes, 1);
    EXPECT_TRUE(m_delegate->m_results.isEmpty());
    ASSERT_TRUE(m_delegate->m_folder);
    EXPECT_TRUE(m_delegate->m_folder->path().endsWith(QStringLiteral("-FS0")));
    EXPECT_TRUE(m_delegate->m_progress.isEmpty());
}

// Items that fail count towards the end; only copied files are listed.
TEST_F(PhotoTaskTest, FailedItemsCountButAreNotListed)
{
    // The five items cover different ends: no type to ask for, an error without a file, a file
    // together with an error, a source that is gone, and a null provider.
    auto noTypes = std::make_shared<ControlledProvider>(QStringList());
    auto noFile = std::make_shared<ControlledProvider>(QStringList { QStringLiteral("image/jpeg") });
    auto fileWithWarning = std::make_shared<ControlledProvider>(QStringList { QStringLiteral("image/png") });
    const PhotoPickResult vanished = picked(QStringLiteral("gone.jpg"), "x");
    // Removed after the provider was made, so the item looks valid until it is loaded.
    m_sandbox.remove(QStringLiteral("gone.jpg"));
    const QString warningFile = m_sandbox.writeFile(QStringLiteral("w/warned.png"), "png");

    const auto task = PhotoTask::create({ { noTypes }, { noFile }, { fileWithWarning }, vanished, { nullptr } });
    task->setDelegate(m_delegate);
    task->start();
    // Both completions must have been handed over before the thread below can call them.
    ASSERT_TRUE(waitUntil([&] { return noFile->isLoading() && fileWithWarning->isLoading(); }));
    EXPECT_EQ(noFile->requestedType(), QStringLiteral("image/jpeg"));
    // Completing from a second thread shows that the final report still reaches the delegate on
    // the main thread.
    std::thread provider([&] {
        noFile->complete(std::nullopt, std::make_exception_ptr(StringError(QStringLiteral("iCloud offline"))));
        fileWithWarning->complete(
            Url::fileURLWithPath(warningFile), std::make_exception_ptr(StringError(QStringLiteral("slow"))));
    });
    provider.join();
    ASSERT_TRUE(waitUntil([this] { return m_delegate->m_finishes > 0; }));
    // A delivered file counts as a success even when an error comes with it, so one of the five
    // items is listed. Both errors are printed all the same.
    ASSERT_EQ(m_delegate->m_results.size(), 1);
    EXPECT_EQ(m_delegate->m_results.front().lastPathComponent(), QStringLiteral("warned.png"));
    EXPECT_TRUE(printedLines().contains(QStringLiteral("iCloud offline")));
    EXPECT_TRUE(printedLines().contains(QStringLiteral("slow")));
}

// Progress counts failed items whole and loads by their fraction; it stops
// once every item is counted.
TEST_F(PhotoTaskTest, ReportsProgressUntilTheEnd)
{
    auto slow = std::make_shared<ControlledProvider>(QStringList { QStringLiteral("image/jpeg") });
    const QString file = m_sandbox.writeFile(QStringLiteral("slow.jpg"), "slow");
    const auto task = PhotoTask::create({ { slow } });
    task->setDelegate(m_delegate);
    task->start();
    ASSERT_TRUE(waitUntil([&] { return slow->isLoading(); }));
    // The task observes the progress once the load has started.
    ASSERT_TRUE(waitUntil([&] {
        // Repeated at each poll, because a value set before the task observes the progress may go
        // unreported.
        slow->m_progress->setFractionCompleted(0.5);
        return !m_delegate->m_progress.isEmpty();
    }));
    EXPECT_FLOAT_EQ(m_delegate->m_progress.last(), 0.5F);
    std::thread provider([&] { slow->m_progress->setFractionCompleted(1.0); });
    provider.join();
    // The list is known to hold a report by now, so last() is valid here; 1.0 is exact in a float
    // and can be compared directly.
    ASSERT_TRUE(waitUntil([this] { return m_delegate->m_progress.last() == 1.0F; }));

    slow->complete(Url::fileURLWithPath(file), nullptr);
    ASSERT_TRUE(waitUntil([this] { return m_delegate->m_finishes == 1; }));
    // Taken after the finish, as the baseline for the late change below.
    const qsizetype reports = m_delegate->m_progress.size();
    slow->m_progress->setFractionCompleted(0.7);
    // A report caused by the late change would be posted to the main thread; draining the queue
    // gives it the chance to arrive before the count is compared.
    drainMainQueue();
    EXPECT_EQ(m_delegate->m_progress.size(), reports);
}

// Without a delegate the photos are still copied; the task goes once done.
TEST_F(PhotoTaskTest, RunsWithoutADelegateAndIsReleased)
{
    // The test's own reference ends with this statement, so the task has to stay alive by itself
    // until the copying is done.
    PhotoTask::create({ picked(QStringLiteral("p/solo.jpg"), "solo") })->start();
    // With no delegate to signal the end, the printed line is what the test waits for.
    ASSERT_TRUE(waitUntil([this] { return printedLines().contains(QStringLiteral("Photo task released")); }));
    const QDir tmp(KelvoApp::getAppDocumentPath().path() + QStringLiteral("/TMP"));
    const QStringList folders = tmp.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath(folders.front() + QStringLiteral("/solo.jpg"))));
}

// No folder: files cannot be placed, so every item fails and the report
// says there is no folder.
TEST_F(PhotoTaskTest, FolderThatCannotBeCreated)
{
    // A plain file occupies the path of the TMP folder, so creating a directory there fails.
    m_sandbox.writeFile(KelvoApp::getAppDocumentPath().path().mid(m_sandbox.root().size() + 1) + QStringLiteral("/TMP"),
        "a file where the folder should be");
    runToEnd({ picked(QStringLiteral("x.jpg"), "x") });
    // The final report still comes, otherwise runToEnd would time out; it carries no folder and no
    // results, and the failure is printed.
    EXPECT_FALSE(m_delegate->m_folder);
    EXPECT_TRUE(m_delegate->m_results.isEmpty());
    EXPECT_FALSE(printedLines().isEmpty());
}
