// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include "catalogue/MAppGroup.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/ROutputFolder.h"
#include "catalogue/SqliteTransaction.h"
#include "foundation/files/BookmarkManager.h"
#include "support/SandboxTest.h"

using namespace std::chrono_literals;

namespace
{

// Inserts one model record with a handle of its own, as another program would.
void insertModel(const QString& key)
{
    SqliteConnection db = MDBHelper::shared().openDatabase();
    SqliteTransaction transaction(db);
    RModel model;
    model.modelKey = key;
    model.insert(db);
    // Without the commit, the transaction would be rolled back at the end of the scope and the
    // record lost.
    transaction.commit();
}

// Must match the suite and name of the worker test at the end of the file. The DISABLED_ prefix
// keeps it out of ordinary runs; the parent passes a flag that lets it run.
const char* const workerTest = "MDBHelperWorker.DISABLED_WritesRecords";
constexpr int workerRecords = 100;

} // namespace

class MDBHelperTest : public SandboxTest
{
protected:
    // Tests that expect no trouble check that this is empty, since MDBHelper logs database
    // failures instead of throwing them.
    QStringList errorLines() const { return loggedLines().filter(QStringLiteral("[Error]")); }

    // The limit of 1000 lies far above the 61 records of the largest test here, so the size is the
    // full count.
    qsizetype folderRecordCount()
    {
        SqliteConnection db = helper().openDatabase();
        return ROutputFolder::newestFirst(db, 1000).size();
    }

    QList<RModel> allModels()
    {
        SqliteConnection db = helper().openDatabase();
        return RModel::all(db);
    }

    // Makes the folder on disk as well, because the history leaves out folders that are gone.
    Url folder(const QString& name) { return Url::fileURLWithPath(m_sandbox.makeDir(name), true); }

    // Made after SetUp, so that the container lies in the sandbox.
    MDBHelper& helper() { return MDBHelper::shared(); }
};

TEST_F(MDBHelperTest, EmptyDatabaseGetsTheCatalogueOnce)
{
    helper().initModels();
    EXPECT_EQ(loggedLines(),
        QStringList(
            { QStringLiteral("[Info] Ready to init ai models."), QStringLiteral("[Info] Lumvane Models inited.") }));

    const QList<RModel> models = allModels();
    const auto catalogue = MDBHelper::catalogue();
    // Both sizes are asserted because the loop indexes both lists up to 9.
    ASSERT_EQ(catalogue.size(), 10U);
    ASSERT_EQ(models.size(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(catalogue[i].modelKey);
        const QString key = QString::fromLatin1(catalogue[i].modelKey);
        EXPECT_EQ(models[i].modelKey, key);
        EXPECT_EQ(models[i].fileName, key + QStringLiteral(".mlmodel"));
        EXPECT_EQ(models[i].fileSize, QString::fromLatin1(catalogue[i].fileSize));
        EXPECT_EQ(models[i].mOrder, i);
        // Only the first catalogue entry starts as downloaded, so it alone appears in
        // getDownloadedModels() below.
        EXPECT_EQ(models[i].state, i == 0 ? ModelState::downloaded : ModelState::notDownload);
        EXPECT_EQ(models[i].progress, 0.0F);
        EXPECT_EQ(models[i].errorMsg, QString());
    }
    const QList<RModel> downloaded = helper().getDownloadedModels();
    ASSERT_EQ(downloaded.size(), 1);
    EXPECT_EQ(downloaded[0], models[0]);

    // A second start adds nothing.
    helper().initModels();
    EXPECT_EQ(loggedLines().constLast(), QStringLiteral("[Info] ai models inited."));
    // Compares whole records, so a second start that reset a field would show as well as one that
    // added a row.
    EXPECT_EQ(allModels(), models);
}

TEST_F(MDBHelperTest, PartialCatalogueGetsOnlyWhatIsMissing)
{
    {
        SqliteConnection db = helper().openDatabase();
        RModel resr(QStringLiteral("Resr"), QStringLiteral("Resr.mlmodel"), QStringLiteral("9 MB"));
        // These values must survive the seeding: a fresh seed would give this model notDownload,
        // as it is not the first entry.
        resr.state = ModelState::downloaded;
        resr.mOrder = 7;
        resr.insert(db);
    }
    helper().initModels();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(QLatin1Char('\n')).toStdString();

    const QList<RModel> models = allModels();
    ASSERT_EQ(models.size(), 10);
    // The record put in first is also listed first, although its mOrder is 7.
    EXPECT_EQ(models[0].modelKey, QStringLiteral("Resr"));
    EXPECT_EQ(models[0].mOrder, 7);
    EXPECT_EQ(models[0].state, ModelState::downloaded);
    const auto catalogue = MDBHelper::catalogue();
    // The nine added records are looked up by key. Each must have its position in the catalogue as
    // mOrder, not a number counted from what was missing.
    for (const RModel& model : models.mid(1)) {
        const auto it = std::find_if(catalogue.begin(), catalogue.end(), [&](const MDBHelper::CatalogueEntry& e) {
            return model.modelKey == QLatin1String(e.modelKey);
        });
        // Must stop here on a missing key, since the position below is worked out from the
        // iterator.
        ASSERT_NE(it, catalogue.end()) << model.modelKey.toStdString();
        EXPECT_EQ(model.mOrder, it - catalogue.begin());
    }
}

TEST_F(MDBHelperTest, StatesWithoutACaseAreNotDownloaded)
{
    helper().initModels();
    {
        SqliteConnection db = helper().openDatabase();
        SqliteStatement update = db.prepare("UPDATE RModel SET state = ?1 WHERE modelKey = ?2");
        update.bindInt64(1, 1).bindText(2, QStringLiteral("Resr")).step();
        // SQLite refuses new bindings on a statement that has been stepped until it is reset.
        update.reset();
        update.bindInt64(1, 6).bindText(2, QStringLiteral("u2net")).step();
    }
    SqliteConnection db = helper().openDatabase();
    // 1 and 6 are stored numbers without a named state. The record keeps the raw number as read,
    // while fromRawValue() gives no state for it.
    for (const auto& [key, raw] : { std::pair { "Resr", 1 }, std::pair { "u2net", 6 } }) {
        SCOPED_TRACE(key);
        const auto model = RModel::find(db, QString::fromLatin1(key));
        ASSERT_TRUE(model.has_value());
        EXPECT_EQ(ModelStates::rawValue(model->state), raw);
        EXPECT_EQ(ModelStates::fromRawValue(ModelStates::rawValue(model->state)), std::nullopt);
    }
    const QList<RModel> downloaded = helper().getDownloadedModels();
    ASSERT_EQ(downloaded.size(), 1);
    EXPECT_EQ(downloaded[0].modelKey, QStringLiteral("RealESRGAN_x4plus"));
}

TEST_F(MDBHelperTest, HistoryListsTheNewestFoldersThatStillResolve)
{
    QList<Url> folders;
    {
        SqliteConnection db = helper().openDatabase();
        // Records lie one second apart, from f00 (oldest) to f11 (newest), all about an hour back,
        // so that folders saved later in the test come out newer than every one of them.
        const auto start = std::chrono::system_clock::now() - 1h;
        for (int i = 0; i < 12; ++i) {
            folders.append(folder(QStringLiteral("out/f%1").arg(i, 2, 10, QLatin1Char('0'))));
            // The records are inserted directly, not through saveOutputFolder(), so the bookmark
            // has to be made by hand.
            BookmarkManager::shared().bookmarkUrl(folders.last());
            ROutputFolder record { folders.last().absoluteString(), start + i * 1s };
            record.insert(db);
        }
    }
    QList<Url> newestTen;
    // Newest first: f11 down to f02; f01 and f00 fall outside the ten.
    for (int i = 11; i >= 2; --i)
        newestTen.append(folders[i]);
    EXPECT_EQ(helper().getOutputHistory(10), newestTen);

    // A folder that is gone is left out, not replaced by an older one.
    m_sandbox.remove(QStringLiteral("out/f10"));
    // Index 1 is f10. Nine folders remain, because the limit picks the records first and missing
    // folders are dropped afterwards; f01 does not move up.
    newestTen.removeAt(1);
    EXPECT_EQ(helper().getOutputHistory(10), newestTen);
    // The three newest are f11, f10 and f09; without f10 two are left.
    EXPECT_EQ(helper().getOutputHistory(3), QList<Url>({ folders[11], folders[9] }));
    EXPECT_EQ(helper().getOutputHistory(0), QList<Url>());
    // In SQLite a negative LIMIT means no limit, so this must not return the whole history.
    EXPECT_EQ(helper().getOutputHistory(-1), QList<Url>());

    // Choosing a remembered folder again moves it to the front.
    helper().saveOutputFolder(folders[0]);
    EXPECT_EQ(helper().getOutputHistory(1), QList<Url>({ folders[0] }));
    // Still 12: saving a known folder renews its record instead of adding a second one.
    EXPECT_EQ(folderRecordCount(), 12);

    // A new folder gets its record and its bookmark.
    const Url chosen = folder(QStringLiteral("new ü"));
    // The name has a space and a non-ASCII letter, so the record is looked up below by the URL in
    // its encoded form.
    helper().saveOutputFolder(chosen);
    EXPECT_EQ(helper().getOutputHistory(2), QList<Url>({ chosen, folders[0] }));
    EXPECT_EQ(folderRecordCount(), 13);
    SqliteConnection db = helper().openDatabase();
    EXPECT_TRUE(ROutputFolder::find(db, chosen.absoluteString()).has_value());
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(MDBHelperTest, ClearingTheHistoryFollowsTheCallersTransaction)
{
    const Url a = folder(QStringLiteral("a"));
    helper().saveOutputFolder(a);
    helper().saveOutputFolder(folder(QStringLiteral("b")));
    {
        SqliteConnection db = helper().openDatabase();
        SqliteTransaction transaction(db);
        // The transaction ends without a commit, so the deletion is undone and both records are
        // still there. deleteAllOutputFolders() must therefore not commit on its own.
        helper().deleteAllOutputFolders(db);
    }
    EXPECT_EQ(folderRecordCount(), 2);
    {
        SqliteConnection db = helper().openDatabase();
        SqliteTransaction transaction(db);
        helper().deleteAllOutputFolders(db);
        transaction.commit();
    }
    EXPECT_EQ(folderRecordCount(), 0);
    EXPECT_EQ(helper().getOutputHistory(10), QList<Url>());
    // Clearing removes the records only; the folder's bookmark can still be restored.
    EXPECT_EQ(BookmarkManager::shared().restoreURL(a.absoluteString()), a);
}

TEST_F(MDBHelperTest, UnusableDatabaseIsLoggedNotThrown)
{
    // A directory at the database file's path makes every attempt to open it fail.
    ASSERT_TRUE(QDir().mkpath(MAppGroup::databaseFileURL().path()));
    helper().initModels();
    EXPECT_EQ(helper().getDownloadedModels(), QList<RModel>());
    helper().saveOutputFolder(folder(QStringLiteral("a")));
    EXPECT_EQ(helper().getOutputHistory(10), QList<Url>());
    const QStringList errors = errorLines();
    // One error for each of the four calls, in call order, so index 0 is initModels and index 2 is
    // saveOutputFolder.
    ASSERT_EQ(errors.size(), 4) << loggedLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("[Error] initModels failed: ")));
    EXPECT_TRUE(errors[2].startsWith(QStringLiteral("[Error] saveOutputFolder failed: ")));
}

TEST_F(MDBHelperTest, ThreadsSeedAndSaveAtOnce)
{
    constexpr int threads = 6;
    constexpr int foldersEach = 10;
    const Url shared = folder(QStringLiteral("shared"));
    QList<QList<Url>> own(threads);
    for (int t = 0; t < threads; ++t) {
        // All folders are made before the threads start, so the workers do nothing but use the
        // helper.
        for (int i = 0; i < foldersEach; ++i)
            own[t].append(folder(QStringLiteral("t%1/f%2").arg(t).arg(i)));
    }
    // Holds every worker until the sixth arrives, so that they all try to seed the empty catalogue
    // together.
    std::latch start(threads);
    std::vector<std::jthread> workers;
    for (int t = 0; t < threads; ++t) {
        // The index is captured by value because the loop changes it while workers run. The rest
        // is captured by reference and must outlive them.
        workers.emplace_back([&, t] {
            start.arrive_and_wait();
            MDBHelper::shared().initModels();
            MDBHelper::shared().saveOutputFolder(shared);
            for (const Url& url : own[t])
                MDBHelper::shared().saveOutputFolder(url);
        });
    }
    // Destroying a jthread joins it, so all writes are finished before the counts below.
    workers.clear();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(allModels().size(), 10);
    // 6 * 10 folders of their own and the shared one make 61; six saves of the shared folder give
    // one record.
    EXPECT_EQ(folderRecordCount(), threads * foldersEach + 1);
}

// Two more processes of this program write while this one does.
TEST_F(MDBHelperTest, ProcessesWriteAtOnce)
{
    std::vector<std::unique_ptr<QProcess>> workers;
    for (const char* tag : { "p1", "p2" }) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUMVANE_WORKER_TAG"), QString::fromLatin1(tag));
        process->setProcessEnvironment(environment);
        // Puts the worker's error output into readAll(), which is shown if the worker fails.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=") + QLatin1String(workerTest) });
        ASSERT_TRUE(process->waitForStarted());
        workers.push_back(std::move(process));
    }

    // Keep writing until both workers are done, so the writes overlap.
    auto workerRows = [this] {
        SqliteConnection db = helper().openDatabase();
        // The underscore stands for exactly one character, so "p1-0" and "p2-99" match but the
        // parent's own "parent-0" does not.
        SqliteStatement count = db.prepare("SELECT count(*) FROM RModel WHERE modelKey LIKE 'p_-%'");
        count.step();
        return count.columnInt64(0);
    };
    QElapsedTimer clock;
    clock.start();
    int written = 0;
    // Runs until all 200 worker rows are visible or two minutes have passed, so a worker that
    // hangs cannot keep the loop going for ever.
    while (workerRows() < 2 * workerRecords && clock.elapsed() < 120000)
        insertModel(QStringLiteral("parent-%1").arg(written++));

    for (const auto& process : workers) {
        ASSERT_TRUE(process->waitForFinished(120000));
        // A failed assertion in the worker gives a non-zero exit code, which is how it reaches
        // this process.
        EXPECT_TRUE(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
            << process->readAll().toStdString();
    }
    // With no row written here, the test would have shown nothing about writing at once.
    EXPECT_GT(written, 0);
    // Keys differ by tag and number and nothing seeds the catalogue in this test, so a lost write
    // from any process makes the total too small.
    EXPECT_EQ(allModels().size(), 2 * workerRecords + written);
}

// Run only by MDBHelperTest.ProcessesWriteAtOnce, in a process of its own.
TEST(MDBHelperWorker, DISABLED_WritesRecords)
{
    const QString tag = qEnvironmentVariable("LUMVANE_WORKER_TAG");
    // Without a tag from the parent the keys would not match its count, so a run without the
    // variable stops here.
    ASSERT_FALSE(tag.isEmpty());
    for (int i = 0; i < workerRecords; ++i)
        ASSERT_NO_THROW(insertModel(tag + QStringLiteral("-%1").arg(i)));
}
