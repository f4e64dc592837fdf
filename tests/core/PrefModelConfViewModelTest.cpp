// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include "catalogue/MAppGroup.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/SqliteConnection.h"
#include "download/Downloader.h"
#include "download/ModelHostKeys.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/MText.h"
#include "models/ModelDownloads.h"
#include "models/PrefModelConfViewModel.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/AppText.h"
#include "settings/Keys.h"
#include "support/DownloadServerTest.h"
#include "support/TestModels.h"
#include "support/ZipBuilder.h"

namespace
{

// Installs compile tiny models; the sanitizer build is slow at it.
constexpr int installTimeoutMs = 60000;

// Marks the late end of a stopped download. The stop itself takes effect at once, so tests wait
// for this line before checking that nothing was written or left behind afterwards.
const QString kCancelled = QStringLiteral("[Info] Model download task cancelled");

// The tests drive a manager against a local server and compare three views of a row: the manager's
// copy, the database, and the shared state object's list. m_files ties the server to the tests:
// serve() fills it and the answer function reads it when a request comes in.
class PrefModelConfViewModelTest : public DownloadServerTest
{
protected:
    void SetUp() override
    {
        DownloadServerTest::SetUp();
        MDBHelper::shared().initModels();
        // Both hosts are the same server under different path prefixes, so the path of a request
        // tells which host setting was used.
        SettingsStore::standard().set(
            ModelHostKeys::primaryHost, serverUrl(QStringLiteral("/primary")).absoluteString());
        SettingsStore::standard().set(ModelHostKeys::backupHost, serverUrl(QStringLiteral("/backup")).absoluteString());
        // The table is looked up at request time, so a test can serve or replace a file after
        // SetUp. An unlisted path gets a 404, which the "404" failure case relies on.
        m_answer = [this](const HttpRequest& request) {
            return m_files.value(QString::fromUtf8(request.target), HttpResponse { 404, {}, "no such file" });
        };
        // Without this connection the shared state object would keep the models it had already
        // read, and globalModelKeys() would not show a finished install.
        follow(GlobalViewModel::shared());
    }

    // Connects the state object to the registry's announcement, as the
    // programs do.
    static void follow(GlobalViewModel& state)
    {
        // With the state object as receiver, Qt drops the connection when that object is
        // destroyed. A test can therefore pass a local GlobalViewModel although the registry
        // outlives it.
        QObject::connect(&ModelDownloads::shared(),
            &ModelDownloads::downloadedModelsChanged,
            &state,
            &GlobalViewModel::reloadDownloadedModels);
    }

    // The two hosts lay out their files differently. Key "Resr" gives
    // "/primary/Tavelin/LumvanePlus/resolve/main/Resr.mlmodel.zip" here and
    // "/backup/pixeno/Resr.mlmodel.zip" from backupPath().
    static QString primaryPath(const QString& key)
    {
        return QStringLiteral("/primary/Tavelin/LumvanePlus/resolve/main/") + key + QStringLiteral(".mlmodel.zip");
    }
    static QString backupPath(const QString& key)
    {
        return QStringLiteral("/backup/pixeno/") + key + QStringLiteral(".mlmodel.zip");
    }

    // The bytes of the archive builder makes.
    QByteArray zipBytes(const ZipBuilder& builder) const
    {
        // Each call overwrites the same archive.zip, so the bytes are read back before another
        // archive can be built.
        builder.write(m_sandbox.path(QStringLiteral("archive.zip")));
        return m_sandbox.readFile(QStringLiteral("archive.zip"));
    }
    // If the file can't be opened the result is empty and nothing is reported here. A missing test
    // model then shows up only in the test that uses the bytes.
    static QByteArray tinyModel()
    {
        QFile file(TestModels::path(QStringLiteral("sr_free_x4.mlmodel")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // An archive as a host serves it for key: a tiny working model under
    // each of the key's model file names.
    static ZipBuilder archiveOf(const QStringList& names)
    {
        // Names are given without the suffix and become entries at the top level of the archive:
        // "ResrNDN" becomes "ResrNDN.mlmodel".
        ZipBuilder builder;
        for (const QString& name : names)
            builder.file(name + QStringLiteral(".mlmodel"), tinyModel());
        return builder;
    }
    // Served in small pieces, so the transfer reports progress for a while.
    static HttpResponse slowly(const QByteArray& body)
    {
        // A body of 5120 bytes goes out as 20 pieces of 256, spread over about 400 ms. That leaves
        // time to stop the transfer or to see several progress reports.
        HttpResponse response { 200, {}, body };
        response.chunkSize = 256;
        response.chunkIntervalMs = 20;
        return response;
    }
    // Inserting under a path already served replaces the old response, which is how a retry gets a
    // good archive after a broken one.
    void serve(const QString& path, const HttpResponse& response) { m_files.insert(path, response); }

    // Reads the row through a newly opened connection, so it shows what reached the database and
    // not what a manager holds in memory. An unknown key gives a default RModel instead of a
    // failure.
    static RModel stored(const QString& key)
    {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        return RModel::find(db, key).value_or(RModel());
    }
    // Writes the row directly, not through a manager, to set up states that a test could not
    // easily reach by downloading. The key must exist in the catalogue, because the result of
    // find() is dereferenced unchecked.
    static void storeState(const QString& key, ModelState state, float progress)
    {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        RModel record = *RModel::find(db, key);
        record.state = state;
        record.progress = progress;
        record.updateState(db);
    }
    // Everything in the models folder, hidden entries included, sorted.
    static QStringList modelsEntries()
    {
        // QDir leaves hidden entries out by default, so a leftover with a leading dot would go
        // unnoticed without these flags. A folder that doesn't exist also gives an empty list, so
        // "empty" here does not prove that the folder is there.
        QStringList entries = QDir(MAppGroup::modelsDir())
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
        // The order is by character code, capitals before small letters, so
        // "RealESRGAN_x4plus.mlmodelc" comes before "u2net.mlmodelc". Expected lists have to be in
        // the same order.
        entries.sort();
        return entries;
    }
    // Keeps the order of the state object's list, so comparisons with a whole list check the order
    // too.
    static QStringList globalModelKeys(const GlobalViewModel& state = GlobalViewModel::shared())
    {
        QStringList keys;
        const QList<RModel> models = state.models();
        for (const RModel& model : models)
            keys << model.modelKey;
        return keys;
    }
    // Watches the manager's copy of the row, not the database, which is why callers check stored()
    // as well. The key must be one the manager knows. The result is false when the time runs out.
    static bool waitForState(
        const PrefModelConfViewModel& manager, const QString& key, ModelState state, int timeoutMs = installTimeoutMs)
    {
        return waitUntil([&] { return manager.model(key)->state == state; }, timeoutMs);
    }
    bool logged(const QString& line) const { return loggedLines().contains(line); }
    // Takes the number of alerts counted earlier and returns those shown since: with start 2 and
    // three alerts shown, the result holds the third. A start beyond the end is clamped and gives
    // an empty result.
    std::vector<RecordingAlertPresenter::Shown> alertsSince(std::size_t start) const
    {
        // The local copy makes both iterators below belong to the same container.
        const auto shown = m_alerts->shown();
        return { shown.begin() + std::ptrdiff_t(qMin(start, shown.size())), shown.end() };
    }

    // Maps a request target, host prefix included, to its response.
    QMap<QString, HttpResponse> m_files;
};

TEST_F(PrefModelConfViewModelTest, ConstructionReadsTheCatalogueInOrderAndMakesTheModelsFolder)
{
    {
        // Reverse the catalogue's order.
        SqliteConnection db = MDBHelper::shared().openDatabase();
        // Order 0 becomes 9 and 9 becomes 0, so the model that came first must now come last. A
        // manager that ignored mOrder would fail the two checks on first and last.
        db.exec("UPDATE RModel SET mOrder = 9 - mOrder");
    }
    {
        // Construction alone must read the rows and create the folder; nothing else is called on
        // this manager. The scope ends its life before the folder is replaced below.
        const PrefModelConfViewModel manager;
        ASSERT_EQ(manager.models().size(), 10);
        EXPECT_EQ(manager.models().first().modelKey, QStringLiteral("RealESRGAN_x4plus_anime_6B"));
        EXPECT_EQ(manager.models().last().modelKey, QStringLiteral("RealESRGAN_x4plus"));
        EXPECT_TRUE(QFileInfo(MAppGroup::modelsDir()).isDir());
        EXPECT_TRUE(logged(QStringLiteral("[Info] Models directory not exist, auto create now")));
        EXPECT_TRUE(logged(QStringLiteral("[Info] Created success")));
        EXPECT_FALSE(manager.isBusy());
        EXPECT_EQ(manager.currentDownloader(), nullptr);
    }

    // A file in the way: logged, and the manager works on.
    QDir(MAppGroup::modelsDir()).removeRecursively();
    // A plain file now has the folder's path, so the directory can't be created there.
    QFile blocker(MAppGroup::modelsDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const PrefModelConfViewModel manager;
    EXPECT_TRUE(logged(QStringLiteral("[Error] Can't init models directory")));
    EXPECT_EQ(manager.models().size(), 10);
}

// The whole road to downloaded, from either host, for a model with variants
// (one compiled folder each, a "__MACOSX" folder in its archive) and for a
// model of one file.
TEST_F(PrefModelConfViewModelTest, DownloadUnpacksCompilesAndRefreshesTheModelList)
{
    // The path is the one the server must be asked for. The compiled names are the folders this
    // install adds to the models folder.
    struct Case {
        QString key;
        bool backup;
        QString path;
        QStringList compiled;
    };
    const Case cases[] = {
        { QStringLiteral("Resr"),
            false,
            primaryPath(QStringLiteral("Resr")),
            { QStringLiteral("Resr.mlmodelc"), QStringLiteral("ResrNDN.mlmodelc") } },
        { QStringLiteral("RealESRGAN_x4plus_Large"),
            true,
            backupPath(QStringLiteral("RealESRGAN_x4plus_Large")),
            { QStringLiteral("RealESRGAN_x4plus_Large.mlmodelc") } },
    };
    ZipBuilder resr = archiveOf({ QStringLiteral("Resr"), QStringLiteral("ResrNDN") });
    // The fork's name also ends in ".mlmodel", so an install that picked files by suffix alone
    // would try to compile it.
    resr.folder(QStringLiteral("__MACOSX/")).file(QStringLiteral("__MACOSX/._Resr.mlmodel"), "resource fork");
    serve(cases[0].path, { 200, {}, zipBytes(resr) });
    serve(cases[1].path, { 200, {}, zipBytes(archiveOf({ QStringLiteral("RealESRGAN_x4plus_Large") })) });
    // Taken before the installs, so the keys found in the list later come from the downloads and
    // were not there from the start.
    EXPECT_EQ(globalModelKeys(), QStringList { QStringLiteral("RealESRGAN_x4plus") });

    PrefModelConfViewModel manager;
    // Grows over the cases: the second install has to leave the folders of the first in place.
    QStringList expectedEntries;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        QSignalSpy changes(&manager, &PrefModelConfViewModel::modelChanged);
        // The server's request list covers the whole test, so this count marks where the requests
        // of this case begin.
        const qsizetype requestsBefore = requests().size();
        manager.downloadModel(*manager.model(c.key), c.backup);

        // Nothing waits between the call and these checks, so the row must be stored as
        // downloading, and the manager busy, before downloadModel() returns.
        EXPECT_EQ(stored(c.key).state, ModelState::downloading);
        EXPECT_EQ(stored(c.key).progress, 0.0F);
        EXPECT_EQ(manager.model(c.key)->state, ModelState::downloading);
        ASSERT_TRUE(manager.isBusy());
        const Downloader* downloader = manager.currentDownloader();
        ASSERT_NE(downloader, nullptr);
        EXPECT_TRUE(downloader->request().expectsPreciseProgress());
        EXPECT_EQ(
            downloader->request().cachePolicy(), DownloadRequest::CachePolicy::returnCacheDataIfUnmodifiedElseLoad);
        EXPECT_EQ(downloader->request().timeoutInterval(), 60.0);
        const QString zipPath = MAppGroup::modelsDir() + QLatin1Char('/') + c.key + QStringLiteral(".mlmodel.zip");
        EXPECT_TRUE(logged(QStringLiteral("[Info] Model web: ") + serverUrl(c.path).absoluteString()));
        EXPECT_TRUE(logged(QStringLiteral("[Info] Model dest: ") + zipPath));

        ASSERT_TRUE(waitForState(manager, c.key, ModelState::downloaded));
        // The wait above saw the manager's copy change. The database has to agree by then, without
        // a further wait.
        EXPECT_EQ(stored(c.key).state, ModelState::downloaded);
        EXPECT_EQ(stored(c.key).progress, 1.0F);
        EXPECT_EQ(manager.model(c.key)->progress, 1.0F);
        EXPECT_FALSE(manager.isBusy());
        // Two changes are certain, the start and the end. Progress reports can add more, depending
        // on how the body arrives, so only a lower bound can be checked.
        EXPECT_GE(changes.count(), 2);
        EXPECT_EQ(changes.last().first().toString(), c.key);

        const QList<HttpRequest> sent = requests().mid(requestsBefore);
        // A download makes exactly two requests, HEAD and then GET. A retry or a second fetch
        // would change the count.
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(sent[0].method, "HEAD");
        EXPECT_EQ(sent[1].method, "GET");
        EXPECT_EQ(QString::fromUtf8(sent[1].target), c.path);

        // Only the compiled folders stay: no archive, no model files, no "__MACOSX".
        expectedEntries << c.compiled;
        // Sorted again after each addition, since modelsEntries() returns its names sorted.
        expectedEntries.sort();
        EXPECT_EQ(modelsEntries(), expectedEntries);
        // ".mlmodelc" has nine characters, so chopped(9) turns "ResrNDN.mlmodelc" into the
        // "ResrNDN" that the log names.
        for (const QString& folder : c.compiled)
            EXPECT_TRUE(logged(QStringLiteral("[Info] Success compile ai model ") + folder.chopped(9)));
        // The key reaches this list through the registry's announcement, which SetUp connected to
        // the shared state object.
        EXPECT_TRUE(globalModelKeys().contains(c.key));
    }
    EXPECT_TRUE(m_alerts->shown().empty());
}

// An archive places nothing but the compiled folders of its own model's
// files: whatever else it holds (another model's files, the shipped model's
// compiled folder) is never placed, and an archive that holds none of the
// model's files is refused. Every other model's files stay as they were.
TEST_F(PrefModelConfViewModelTest, AnArchivePlacesOnlyItsOwnModelsFiles)
{
    const QString models = MAppGroup::modelsDir();
    const QString shippedGraph = models + QStringLiteral("/RealESRGAN_x4plus.mlmodelc/model.onnx");
    // Creates the models folder as well, before a manager exists that would do so.
    QDir().mkpath(QFileInfo(shippedGraph).path());
    QFile graph(shippedGraph);
    ASSERT_TRUE(graph.open(QIODevice::WriteOnly));
    graph.write("the shipped model");
    graph.close();
    // Holds just the shipped model's folder. Both later comparisons start from this list.
    const QStringList before = modelsEntries();

    // One usable file for u2net, surrounded by entries that must be ignored: a compiled folder
    // that would overwrite the shipped model, another model's source file, and another model's
    // ready-made compiled folder.
    ZipBuilder hostile = archiveOf({ QStringLiteral("u2net") });
    hostile.file(QStringLiteral("RealESRGAN_x4plus.mlmodelc/model.onnx"), "garbage")
        .file(QStringLiteral("Resr.mlmodel"), tinyModel())
        .file(QStringLiteral("ResrNDN.mlmodelc/model.onnx"), "garbage")
        .file(QStringLiteral("readme.txt"), "hello")
        .folder(QStringLiteral("__MACOSX/"));
    // Both files are proper models, but neither belongs to animegan, so the refusal has to come
    // from the names and not from a failed compile.
    ZipBuilder foreign;
    foreign.file(QStringLiteral("Resr.mlmodel"), tinyModel()).file(QStringLiteral("models/u2net.mlmodel"), tinyModel());
    serve(primaryPath(QStringLiteral("u2net")), { 200, {}, zipBytes(hostile) });
    serve(primaryPath(QStringLiteral("animegan")), { 200, {}, zipBytes(foreign) });

    PrefModelConfViewModel manager;
    manager.downloadModel(*manager.model(QStringLiteral("u2net")), false);
    ASSERT_TRUE(waitForState(manager, QStringLiteral("u2net"), ModelState::downloaded));
    // Appending keeps the list sorted, because "R" comes before "u".
    EXPECT_EQ(modelsEntries(), QStringList(before) << QStringLiteral("u2net.mlmodelc"));
    // The listing shows names only; reading the content back shows that the file was not
    // overwritten. readFile() is given the path relative to the sandbox root.
    EXPECT_EQ(
        m_sandbox.readFile(QDir(m_sandbox.root()).relativeFilePath(shippedGraph)), QByteArray("the shipped model"));

    // The row begins and ends as notDownload, so its state can't signal the end. The test waits
    // for the manager to stop being busy instead.
    manager.downloadModel(*manager.model(QStringLiteral("animegan")), false);
    ASSERT_TRUE(waitUntil([&] { return !manager.isBusy(); }, installTimeoutMs));
    const RModel refused = stored(QStringLiteral("animegan"));
    EXPECT_EQ(refused.state, ModelState::notDownload);
    EXPECT_TRUE(refused.errorMsg.contains(QStringLiteral("holds none of its model files")))
        << refused.errorMsg.toStdString();
    // The message has to name the files that were expected, so that the user can see what the
    // archive lacked.
    EXPECT_TRUE(refused.errorMsg.contains(QStringLiteral("animeganB.mlmodel"))) << refused.errorMsg.toStdString();
    ASSERT_EQ(m_alerts->shown().size(), 1U);
    EXPECT_EQ(m_alerts->shown()[0].request.messageText, refused.errorMsg);
    EXPECT_EQ(modelsEntries(), QStringList(before) << QStringLiteral("u2net.mlmodelc"));
    // Both archives held a Resr model file, yet its row must not have changed.
    EXPECT_EQ(stored(QStringLiteral("Resr")).state, ModelState::notDownload);
}

// Stop mid-transfer: paused at once with the last progress, no alert, no
// database write at the end, nothing left in the models folder. Stop with
// nothing running still pauses the row.
TEST_F(PrefModelConfViewModelTest, StopPausesKeepsTheProgressAndLeavesNoFiles)
{
    serve(primaryPath(QStringLiteral("Resr")),
        slowly(zipBytes(archiveOf({ QStringLiteral("Resr"), QStringLiteral("ResrNDN") }))));
    PrefModelConfViewModel manager;
    manager.downloadModel(*manager.model(QStringLiteral("Resr")), false);
    // Waiting for more than a tenth makes the kept progress clearly different from a reset to
    // zero.
    ASSERT_TRUE(waitUntil([&] { return manager.model(QStringLiteral("Resr"))->progress > 0.1F; }));
    // No waiting happens between this read and the stop, so the value can be compared exactly. The
    // check below makes sure the transfer has not already finished.
    const float shown = manager.model(QStringLiteral("Resr"))->progress;
    ASSERT_LT(shown, 1.0F);

    manager.cancelDownload(*manager.model(QStringLiteral("Resr")));
    EXPECT_EQ(stored(QStringLiteral("Resr")).state, ModelState::pause);
    // Progress is written to the database less often than it is shown, so the stored value may lag
    // behind. Equality here means the stop itself writes the last shown progress.
    EXPECT_EQ(stored(QStringLiteral("Resr")).progress, shown);
    EXPECT_EQ(manager.model(QStringLiteral("Resr"))->state, ModelState::pause);
    EXPECT_EQ(manager.model(QStringLiteral("Resr"))->progress, shown);
    EXPECT_FALSE(manager.isBusy());
    EXPECT_EQ(manager.currentDownloader(), nullptr);

    // The stopped transfer reports its end later. The row is checked again after that, to catch a
    // late write that would change its state or progress.
    ASSERT_TRUE(waitUntil([&] { return logged(kCancelled); }));
    // Polled because the files may go a little after the log line appears.
    EXPECT_TRUE(waitUntil([] { return modelsEntries().isEmpty(); })) << modelsEntries().join(u' ').toStdString();
    EXPECT_EQ(stored(QStringLiteral("Resr")).state, ModelState::pause);
    EXPECT_EQ(stored(QStringLiteral("Resr")).progress, shown);
    EXPECT_TRUE(m_alerts->shown().empty());

    // This row has no download. Its stored progress of 0.25 must survive the stop, and only the
    // state may change.
    storeState(QStringLiteral("u2net"), ModelState::notDownload, 0.25F);
    manager.cancelDownload(*manager.model(QStringLiteral("u2net")));
    EXPECT_EQ(stored(QStringLiteral("u2net")).state, ModelState::pause);
    EXPECT_EQ(stored(QStringLiteral("u2net")).progress, 0.25F);
}

// Stop while the model is unpacked and compiled ends the install: the row
// is paused at once, nothing of the install is placed or left, and the next
// download of the row starts at once and installs. An install that is
// already placing its files cannot stop, and then the row never says paused.
TEST_F(PrefModelConfViewModelTest, StopDuringTheInstallEndsIt)
{
    // Six variants make six compilations, which leaves time to stop after the first.
    const QStringList variants = { QStringLiteral("pen1_256"),
        QStringLiteral("pen1_512"),
        QStringLiteral("pen1_1024"),
        QStringLiteral("pen2_256"),
        QStringLiteral("pen2_512"),
        QStringLiteral("pen2_1024") };
    // Served in the ordinary way, not slowly, as the stop is meant to hit the install and not the
    // transfer.
    serve(primaryPath(QStringLiteral("pen")), { 200, {}, zipBytes(archiveOf(variants)) });
    PrefModelConfViewModel manager;
    manager.downloadModel(*manager.model(QStringLiteral("pen")), false);
    // The first of six variants is compiled.
    const QString firstCompiled = QStringLiteral("[Info] Success compile ai model pen1_256");
    // The second condition ends the wait when the install finishes or fails first, so the test
    // doesn't sit out the whole timeout.
    ASSERT_TRUE(waitUntil([&] { return logged(firstCompiled) || !manager.isBusy(); }, installTimeoutMs));
    if (!manager.isBusy())
        GTEST_SKIP() << "the install ended before it could be stopped";

    manager.cancelDownload(*manager.model(QStringLiteral("pen")));
    // Two outcomes are valid, depending on how far the install had got. The stored state right
    // after the stop tells which one happened.
    const RModel afterStop = stored(QStringLiteral("pen"));
    if (afterStop.state == ModelState::downloading) {
        // Too late: the install was placing its files.
        EXPECT_TRUE(manager.isBusy());
        ASSERT_TRUE(waitForState(manager, QStringLiteral("pen"), ModelState::downloaded));
        GTEST_SKIP() << "the stop came while the files were placed";
    }
    EXPECT_EQ(afterStop.state, ModelState::pause);
    EXPECT_EQ(manager.model(QStringLiteral("pen"))->state, ModelState::pause);
    // The manager is free at once, although the install may still be winding down. The wait for
    // the log line below covers that remainder.
    EXPECT_FALSE(manager.isBusy());
    ASSERT_TRUE(waitUntil([&] { return logged(kCancelled); }, installTimeoutMs));
    EXPECT_TRUE(waitUntil([] { return modelsEntries().isEmpty(); })) << modelsEntries().join(u' ').toStdString();
    EXPECT_EQ(stored(QStringLiteral("pen")).state, ModelState::pause);
    EXPECT_TRUE(m_alerts->shown().empty());

    // Must not be refused as a second download. A refusal would show an alert, hence the check
    // that follows directly.
    manager.downloadModel(*manager.model(QStringLiteral("pen")), false);
    EXPECT_TRUE(m_alerts->shown().empty());
    ASSERT_TRUE(waitForState(manager, QStringLiteral("pen"), ModelState::downloaded));
    QStringList compiled;
    for (const QString& name : variants)
        compiled << name + QStringLiteral(".mlmodelc");
    // Text order differs from the order above: "pen1_1024.mlmodelc" comes before
    // "pen1_256.mlmodelc" because "1" sorts before "2".
    compiled.sort();
    EXPECT_EQ(modelsEntries(), compiled);
}

// A row left downloading by a program that quit or was killed mid-download
// is shown, at the next start, as what it is: paused with its progress, or
// not downloaded; the archive it left goes, and the row downloads again. A
// download running in a process is left as it is.
TEST_F(PrefModelConfViewModelTest, AtStartARowWhoseDownloadRunsNowhereIsSettled)
{
    // Slow, so that this download is still running when startupTask() is called.
    serve(primaryPath(QStringLiteral("Resr")),
        slowly(zipBytes(archiveOf({ QStringLiteral("Resr"), QStringLiteral("ResrNDN") }))));
    serve(primaryPath(QStringLiteral("u2net")), { 200, {}, zipBytes(archiveOf({ QStringLiteral("u2net") })) });
    // The two stale rows differ in progress, which decides how they are settled: 0.578 leads to
    // pause with the progress kept, 0 leads to notDownload.
    storeState(QStringLiteral("u2net"), ModelState::downloading, 0.578F);
    storeState(QStringLiteral("colorizerA"), ModelState::downloading, 0);
    // No manager has been constructed yet, so the folder has to be made before a file can be
    // opened in it.
    QDir().mkpath(MAppGroup::modelsDir());
    // The same name a download of u2net gives its archive: the key followed by ".mlmodel.zip".
    const QString leftArchive = MAppGroup::modelsDir() + QStringLiteral("/u2net.mlmodel.zip");
    QFile archive(leftArchive);
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write("half an archive");
    archive.close();

    PrefModelConfViewModel manager;
    manager.downloadModel(*manager.model(QStringLiteral("Resr")), false);
    ASSERT_TRUE(waitUntil([&] { return manager.model(QStringLiteral("Resr"))->progress > 0; }));

    // Three rows now say downloading, so the stored state can't tell the live one from the two
    // stale ones. Just the Resr download runs in this process.
    MDBHelper::shared().startupTask();
    EXPECT_EQ(stored(QStringLiteral("u2net")).state, ModelState::pause);
    EXPECT_EQ(stored(QStringLiteral("u2net")).progress, 0.578F);
    EXPECT_EQ(stored(QStringLiteral("colorizerA")).state, ModelState::notDownload);
    EXPECT_FALSE(QFileInfo::exists(leftArchive));
    EXPECT_EQ(stored(QStringLiteral("Resr")).state, ModelState::downloading);
    // Reaching downloaded shows that the clean-up did not take away files the running download
    // still needed.
    ASSERT_TRUE(waitForState(manager, QStringLiteral("Resr"), ModelState::downloaded));

    // A fresh manager (the page of the next start) offers the download again.
    PrefModelConfViewModel next;
    EXPECT_EQ(next.model(QStringLiteral("u2net"))->state, ModelState::pause);
    next.downloadModel(*next.model(QStringLiteral("u2net")), false);
    ASSERT_TRUE(waitForState(next, QStringLiteral("u2net"), ModelState::downloaded));
    EXPECT_TRUE(m_alerts->shown().empty());
}

// Every failure of the transfer or the unpacking ends notDownload with the
// error's text, logged and shown in an error alert; nothing lands outside
// the models folder and no model file stays.
TEST_F(PrefModelConfViewModelTest, FailuresEndNotDownloadedWithTheMessage)
{
    // Built once and captured by reference below. The cases run inside this function, while the
    // archives still exist.
    const QByteArray archive = zipBytes(archiveOf({ QStringLiteral("u2net") }));
    ZipBuilder slip;
    // Unpacked straight into the models folder, this entry would land one level up, which is where
    // the check in the loop looks for it.
    slip.file(QStringLiteral("../u2net.mlmodel"), tinyModel());
    // The last field says whether the server must see a request, or whether the download has to
    // fail before one is sent.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool requested;
    };
    // The order matters. The 404 case comes first, while nothing is served for u2net, and the
    // cases that change the host setting come last, since the earlier ones need the test server's
    // address.
    const Case cases[] = {
        { "404", [] {}, true },
        { "truncated archive",
            [&] {
                serve(primaryPath(QStringLiteral("u2net")), { 200, {}, archive.left(archive.size() / 2) });
            },
            true },
        { "entry leaving the folder",
            [&] {
                serve(primaryPath(QStringLiteral("u2net")), { 200, {}, zipBytes(slip) });
            },
            true },
        { "no host address", [] { SettingsStore::standard().set(ModelHostKeys::primaryHost, QString()); }, false },
        { "plain http to another machine",
            [] { SettingsStore::standard().set(ModelHostKeys::primaryHost, QStringLiteral("http://models.example")); },
            false },
    };
    PrefModelConfViewModel manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const std::size_t alertsBefore = m_alerts->shown().size();
        const qsizetype requestsBefore = requests().size();
        manager.downloadModel(*manager.model(QStringLiteral("u2net")), false);
        // A download refused before its first request may already be over here, in which case the
        // wait ends at once.
        ASSERT_TRUE(waitUntil([&] { return !manager.isBusy(); }, installTimeoutMs));

        const RModel record = stored(QStringLiteral("u2net"));
        EXPECT_EQ(record.state, ModelState::notDownload);
        EXPECT_FALSE(record.errorMsg.isEmpty());
        // Compares the whole record, so the manager's copy must carry the error text as well as
        // the state.
        EXPECT_EQ(manager.model(QStringLiteral("u2net")), record);
        const auto alerts = alertsSince(alertsBefore);
        ASSERT_EQ(alerts.size(), 1U);
        EXPECT_EQ(alerts[0].request.style, AlertStyle::critical);
        EXPECT_EQ(alerts[0].request.messageText, record.errorMsg);
        EXPECT_TRUE(logged(QStringLiteral("[Error] ") + record.errorMsg));
        // Both sides are booleans: the request count has to grow exactly in the cases that expect
        // a request.
        EXPECT_EQ(requests().size() > requestsBefore, c.requested);
        EXPECT_FALSE(QFileInfo::exists(MAppGroup::containerPath() + QStringLiteral("/u2net.mlmodel")));
        // Neither the archive nor anything unpacked from it stays.
        EXPECT_TRUE(modelsEntries().isEmpty()) << modelsEntries().join(u' ').toStdString();
    }
    EXPECT_FALSE(globalModelKeys().contains(QStringLiteral("u2net")));
}

// Until a host is set, the message says in plain words that no model server
// is set up, and names the settings file and the key; an address that is not
// used is named as such.
TEST_F(PrefModelConfViewModelTest, WithoutAHostTheMessageSaysWhereToSetOne)
{
    const QString file = SettingsStore::standard().filePath();
    // The key is held by reference, so one entry serves both to change the setting and to look for
    // its name in the message.
    struct Case {
        const char* name;
        const SettingsKey<QString>& key;
        QString value;
        bool backup;
        QString says;
    };
    // Changed settings carry over from case to case. That is harmless, as the second case uses the
    // backup host and the third sets the primary host again. The single blank in the second case
    // must count as no address.
    const Case cases[] = {
        { "no primary host",
            ModelHostKeys::primaryHost,
            QString(),
            false,
            QStringLiteral("No model server is set up") },
        { "no backup host",
            ModelHostKeys::backupHost,
            QStringLiteral(" "),
            true,
            QStringLiteral("No backup server for models is set up") },
        { "plain http to another machine",
            ModelHostKeys::primaryHost,
            QStringLiteral("http://models.example"),
            false,
            QStringLiteral("is not used: models are downloaded over https only") },
    };
    PrefModelConfViewModel manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore::standard().set(c.key, c.value);
        const std::size_t alertsBefore = m_alerts->shown().size();
        manager.downloadModel(*manager.model(QStringLiteral("u2net")), c.backup);
        // Read without a wait: these refusals have to be stored before downloadModel() returns.
        const QString message = stored(QStringLiteral("u2net")).errorMsg;
        EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.key.name)) << message.toStdString();
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
        // A vague pointer to "the settings" is not enough, since the message must give the file
        // and the key.
        EXPECT_FALSE(message.contains(QStringLiteral("in the settings"))) << message.toStdString();
        const auto alerts = alertsSince(alertsBefore);
        ASSERT_EQ(alerts.size(), 1U);
        EXPECT_EQ(alerts[0].request.messageText, message);
    }
    EXPECT_TRUE(requests().isEmpty());
}

// A model file that does not compile leaves the model without its compiled
// folder: error with the compiler's message (shown once), never downloaded;
// the row can be downloaded again and then installs.
TEST_F(PrefModelConfViewModelTest, CompileFailureEndsInErrorAndARetryInstalls)
{
    // The archive is valid and its entry has the right name, so unpacking succeeds and the compile
    // is the first step that can fail.
    ZipBuilder broken;
    broken.file(QStringLiteral("u2net.mlmodel"), "not a model");
    serve(primaryPath(QStringLiteral("u2net")), { 200, {}, zipBytes(broken) });
    PrefModelConfViewModel manager;
    manager.downloadModel(*manager.model(QStringLiteral("u2net")), false);
    // A failed compile ends in error, unlike a failed transfer or a refused archive, which ends in
    // notDownload.
    ASSERT_TRUE(waitForState(manager, QStringLiteral("u2net"), ModelState::error));

    const RModel failed = stored(QStringLiteral("u2net"));
    EXPECT_EQ(failed.state, ModelState::error);
    EXPECT_TRUE(failed.errorMsg.contains(QStringLiteral("not an ONNX model"))) << failed.errorMsg.toStdString();
    ASSERT_EQ(m_alerts->shown().size(), 1U);
    EXPECT_EQ(m_alerts->shown()[0].request.messageText, failed.errorMsg);
    EXPECT_FALSE(manager.isBusy());
    // Nothing of the failed install stays: no model file, no compiled folder.
    EXPECT_TRUE(modelsEntries().isEmpty()) << modelsEntries().join(u' ').toStdString();
    EXPECT_FALSE(globalModelKeys().contains(QStringLiteral("u2net")));

    // Replaces the broken archive under the same path, so the retry fetches the good one.
    serve(primaryPath(QStringLiteral("u2net")), { 200, {}, zipBytes(archiveOf({ QStringLiteral("u2net") })) });
    manager.downloadModel(*manager.model(QStringLiteral("u2net")), false);
    ASSERT_TRUE(waitForState(manager, QStringLiteral("u2net"), ModelState::downloaded));
    EXPECT_EQ(stored(QStringLiteral("u2net")).state, ModelState::downloaded);
    EXPECT_EQ(modelsEntries(), QStringList { QStringLiteral("u2net.mlmodelc") });
    EXPECT_TRUE(globalModelKeys().contains(QStringLiteral("u2net")));
    // Still the one alert of the failed compile: the successful retry adds none.
    EXPECT_EQ(m_alerts->shown().size(), 1U);
}

// One download runs per process: a second manager (the page shown again, or
// the other page of the same process) is refused while it runs, sees its live
// progress and stops it; stopping another row leaves it running. A download
// started in the same turn as a stop stays the current one when the stopped
// transfer reports its end.
TEST_F(PrefModelConfViewModelTest, OneDownloadPerProcessWhateverManagerStartedIt)
{
    const QByteArray archive = zipBytes(archiveOf({ QStringLiteral("Resr"), QStringLiteral("ResrNDN") }));
    // Slow, so the same transfer is still running while the first manager is destroyed and others
    // are created.
    serve(primaryPath(QStringLiteral("Resr")), slowly(archive));
    // Held by pointer so that the manager can be destroyed in the middle of its download.
    auto first = std::make_unique<PrefModelConfViewModel>();
    first->downloadModel(*first->model(QStringLiteral("Resr")), false);
    ASSERT_TRUE(waitUntil([&] { return first->model(QStringLiteral("Resr"))->progress > 0; }));

    {
        PrefModelConfViewModel second;
        // This manager started nothing, so being busy must come from state shared across managers.
        EXPECT_TRUE(second.isBusy());
        second.downloadModel(*second.model(QStringLiteral("u2net")), false);
        ASSERT_EQ(m_alerts->shown().size(), 1U);
        EXPECT_EQ(m_alerts->shown()[0].request.style, AlertStyle::critical);
        EXPECT_EQ(m_alerts->shown()[0].request.messageText, AppText::textCurrentHasUnfinishDownl());
        // The refusal must leave both rows alone: the refused one is not marked as failed, and the
        // running one goes on.
        EXPECT_EQ(stored(QStringLiteral("u2net")).state, ModelState::notDownload);
        EXPECT_EQ(stored(QStringLiteral("Resr")).state, ModelState::downloading);
    }

    first.reset(); // the page is left; the download goes on
    PrefModelConfViewModel again;
    ASSERT_TRUE(again.isBusy());
    // The progress has to rise above this value in a manager created after the download began, so
    // it must receive live reports and not just the stored value.
    const float seen = again.model(QStringLiteral("Resr"))->progress;
    ASSERT_TRUE(waitUntil([&] { return again.model(QStringLiteral("Resr"))->progress > seen; }));

    // A stop pauses the row it names even when another row is the one downloading, and must not
    // touch that other download.
    again.cancelDownload(*again.model(QStringLiteral("u2net")));
    EXPECT_EQ(stored(QStringLiteral("u2net")).state, ModelState::pause);
    EXPECT_TRUE(again.isBusy());
    EXPECT_EQ(again.model(QStringLiteral("Resr"))->state, ModelState::downloading);

    again.cancelDownload(*again.model(QStringLiteral("Resr")));
    EXPECT_FALSE(again.isBusy());
    EXPECT_EQ(stored(QStringLiteral("Resr")).state, ModelState::pause);
    // No waiting separates this from the stop, so the old transfer has yet to report its end when
    // the new one becomes current. Both are for the same key, so the key can't tell them apart.
    again.downloadModel(*again.model(QStringLiteral("Resr")), false);
    const Downloader* restarted = again.currentDownloader();
    ASSERT_NE(restarted, nullptr);
    ASSERT_TRUE(waitUntil([&] { return logged(kCancelled); }));
    // The old transfer has reported its cancellation by now. If that report were taken for the new
    // download, the current downloader would have been cleared.
    EXPECT_EQ(again.currentDownloader(), restarted);
    EXPECT_TRUE(again.isBusy());

    ASSERT_TRUE(waitForState(again, QStringLiteral("Resr"), ModelState::downloaded));
    EXPECT_EQ(modelsEntries(), QStringList({ QStringLiteral("Resr.mlmodelc"), QStringLiteral("ResrNDN.mlmodelc") }));
    // The one alert is the refusal from the second manager. Stopping and restarting add none.
    EXPECT_EQ(m_alerts->shown().size(), 1U);
}

// While a transfer runs, each report shows at once but reaches the database
// at most every 100 ms; every change of state is written at once.
TEST_F(PrefModelConfViewModelTest, ProgressIsWrittenAtMostEvery100Milliseconds)
{
    {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        // The trigger belongs to the database, so it also records updates made through other
        // connections. Julian day 2440587.5 is the start of the Unix epoch and a day has 86400000
        // ms, so atMs is milliseconds since the epoch.
        db.exec(R"sql(
            CREATE TABLE modelWrites (atMs INTEGER, state INTEGER, progress REAL);
            CREATE TRIGGER modelWritten AFTER UPDATE ON RModel WHEN NEW.modelKey = 'Resr'
            BEGIN
                INSERT INTO modelWrites VALUES (
                    CAST((julianday('now') - 2440587.5) * 86400000.0 AS INTEGER), NEW.state, NEW.progress);
            END;
        )sql");
    }
    serve(primaryPath(QStringLiteral("Resr")),
        slowly(zipBytes(archiveOf({ QStringLiteral("Resr"), QStringLiteral("ResrNDN") }))));
    PrefModelConfViewModel manager;
    // Counts the changes shown while downloading, to be compared with the number of database
    // writes at the end.
    int reports = 0;
    QObject::connect(&manager, &PrefModelConfViewModel::modelChanged, &manager, [&](const QString& key) {
        if (key == QStringLiteral("Resr") && manager.model(key)->state == ModelState::downloading)
            ++reports;
    });
    manager.downloadModel(*manager.model(QStringLiteral("Resr")), false);
    ASSERT_TRUE(waitForState(manager, QStringLiteral("Resr"), ModelState::downloaded));

    struct Write {
        qint64 atMs;
        qint64 state;
        double progress;
    };
    QList<Write> writes;
    SqliteConnection db = MDBHelper::shared().openDatabase();
    // Row ids grow with each insert here, so this is the order in which the writes happened.
    SqliteStatement rows = db.prepare("SELECT atMs, state, progress FROM modelWrites ORDER BY rowid");
    while (rows.step())
        writes.append({ rows.columnInt64(0), rows.columnInt64(1), rows.columnDouble(2) });

    // The least that can pass is the start, one progress write and the end.
    ASSERT_GE(writes.size(), 3);
    // The raw column values are compared, so giving the states other numbers makes this test fail.
    EXPECT_EQ(writes.first().state, 2);
    EXPECT_EQ(writes.first().progress, 0.0);
    EXPECT_EQ(writes.last().state, 3);
    EXPECT_EQ(writes.last().progress, 1.0);
    int progressWrites = 0;
    // Leaves out the first and last writes, which are changes of state and not bound to the
    // interval. With five writes, i runs from 1 to 3.
    for (qsizetype i = 1; i + 1 < writes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(writes[i].state, 2);
        EXPECT_GT(writes[i].progress, writes[i - 1].progress);
        // The cast to an integer cuts off fractions, and the floating-point day count can fall
        // just short of a whole millisecond. A true gap of 100 ms can then read as 99.
        EXPECT_GE(writes[i].atMs - writes[i - 1].atMs, ModelDownloads::progressWriteInterval - 1);
        ++progressWrites;
    }
    EXPECT_GE(progressWrites, 1);
    // Fewer writes than reports shows that some were held back. Without this check, reports that
    // merely arrived slowly would pass the interval test too.
    EXPECT_LT(progressWrites, reports);
}

// Calls deleteModel() twice on the same row. The first answer declines and must change nothing;
// the second confirms and must remove the model's own files, reset its row and move the selection
// away from it.
TEST_F(PrefModelConfViewModelTest, DeleteAsksThenRemovesExactlyTheModelsFiles)
{
    const QString models = MAppGroup::modelsDir();
    QDir().mkpath(models);
    // A folder gets a file inside, so deleting it has to work on folders that are not empty. The
    // assertion in this lambda ends just the lambda on failure, not the test.
    auto put = [&](const QString& name, bool folder) {
        QString path = models + QLatin1Char('/') + name;
        if (folder) {
            QDir().mkpath(path);
            path += QStringLiteral("/model.onnx");
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("m");
    };
    const QStringList own
        = { QStringLiteral("Resr.mlmodel"), QStringLiteral("Resr.mlmodel.zip"), QStringLiteral("ResrNDN.mlmodel") };
    // "__MACOSX" counts as the model's own here, as a leftover of unpacking that the deletion has
    // to clear.
    const QStringList ownFolders
        = { QStringLiteral("__MACOSX"), QStringLiteral("Resr.mlmodelc"), QStringLiteral("ResrNDN.mlmodelc") };
    // "ResrX.mlmodelc" begins with the deleted key, so a deletion by name prefix would wrongly
    // take it.
    const QStringList others = { QStringLiteral("RealESRGAN_x4plus.mlmodelc"),
        QStringLiteral("pen1_256.mlmodelc"),
        QStringLiteral("ResrX.mlmodelc"),
        QStringLiteral("u2net.mlmodel.zip") };
    for (const QString& name : own)
        put(name, false);
    for (const QString& name : ownFolders)
        put(name, true);
    // Names ending in "c" are the compiled folders; "u2net.mlmodel.zip" ends in "p" and becomes a
    // plain file.
    for (const QString& name : others)
        put(name, name.endsWith(QLatin1Char('c')));
    // The row is stored first and then announced, so the shared state object already lists Resr
    // when it is selected.
    storeState(QStringLiteral("Resr"), ModelState::downloaded, 1);
    ModelDownloads::shared().announceDownloadedModels();
    GlobalViewModel::shared().setSelectionModelKey(QStringLiteral("Resr"));

    PrefModelConfViewModel manager;
    // The second button is Cancel, as the check of the button list below confirms.
    m_alerts->setResponse(alertSecondButtonReturn);
    manager.deleteModel(*manager.model(QStringLiteral("Resr")));
    ASSERT_EQ(m_alerts->shown().size(), 1U);
    const AlertRequest asked = m_alerts->shown()[0].request;
    EXPECT_EQ(asked.style, AlertStyle::warning);
    EXPECT_EQ(asked.messageText, MText::sysAreYouSure());
    EXPECT_EQ(asked.informativeText, MText::sysDelete() + QStringLiteral(" Resr"));
    EXPECT_EQ(asked.buttons, QStringList({ MText::sysDelete(), MText::sysCancel() }));
    // 3 files, 3 folders and 4 entries of other models: all 10 are still there.
    EXPECT_EQ(modelsEntries().size(), own.size() + ownFolders.size() + others.size());
    EXPECT_EQ(stored(QStringLiteral("Resr")).state, ModelState::downloaded);

    m_alerts->setResponse(alertFirstButtonReturn);
    manager.deleteModel(*manager.model(QStringLiteral("Resr")));
    QStringList expected = others;
    expected.sort();
    // Checked right after the call, so the files must be gone when deleteModel() returns.
    EXPECT_EQ(modelsEntries(), expected);
    EXPECT_EQ(stored(QStringLiteral("Resr")).state, ModelState::notDownload);
    EXPECT_EQ(stored(QStringLiteral("Resr")).progress, 0.0F);
    EXPECT_EQ(manager.model(QStringLiteral("Resr"))->state, ModelState::notDownload);
    EXPECT_FALSE(globalModelKeys().contains(QStringLiteral("Resr")));
    // The selected model was the one deleted, so the selection falls back to the shipped model,
    // and the saved setting must follow it.
    EXPECT_EQ(GlobalViewModel::shared().selectionModelKey(), QStringLiteral("RealESRGAN_x4plus"));
    EXPECT_EQ(SettingsStore::standard().get(Keys::lastUseModelKey), QStringLiteral("RealESRGAN_x4plus"));
}

// The registry announces that the downloaded models changed (after an
// install, see above, and after a deletion); a state object that listens
// reads them anew and keeps its chosen model valid. Without an announcement
// it keeps the models it read.
TEST_F(PrefModelConfViewModelTest, StateObjectFollowsTheRegistrysAnnouncement)
{
    // Stored before the state object is constructed, so u2net is among the models it reads at
    // first and can be selected.
    storeState(QStringLiteral("u2net"), ModelState::downloaded, 1);
    // A separate object over the same settings and database, connected by follow() just as the
    // shared one is.
    GlobalViewModel state(SettingsStore::standard(), MDBHelper::shared());
    follow(state);
    state.setSelectionModelKey(QStringLiteral("u2net"));
    QSignalSpy announced(&ModelDownloads::shared(), &ModelDownloads::downloadedModelsChanged);

    // Changes the database without an announcement. The list checked next must still lack pen,
    // which appears only after the announcement.
    storeState(QStringLiteral("pen"), ModelState::downloaded, 1);
    EXPECT_EQ(globalModelKeys(state), QStringList({ QStringLiteral("RealESRGAN_x4plus"), QStringLiteral("u2net") }));
    ModelDownloads::shared().announceDownloadedModels();
    EXPECT_EQ(globalModelKeys(state),
        QStringList({ QStringLiteral("RealESRGAN_x4plus"), QStringLiteral("u2net"), QStringLiteral("pen") }));

    PrefModelConfViewModel manager;
    m_alerts->setResponse(alertFirstButtonReturn);
    manager.deleteModel(*manager.model(QStringLiteral("u2net")));
    // One announcement is the explicit call above, the other comes from the deletion. Creating the
    // manager must not add a third.
    EXPECT_EQ(announced.count(), 2);
    EXPECT_EQ(globalModelKeys(state), QStringList({ QStringLiteral("RealESRGAN_x4plus"), QStringLiteral("pen") }));
    EXPECT_EQ(state.selectionModelKey(), QStringLiteral("RealESRGAN_x4plus"));
    EXPECT_EQ(SettingsStore::standard().get(Keys::lastUseModelKey), QStringLiteral("RealESRGAN_x4plus"));
}

// Deleting the shipped model shows a notice in place of the question, and both its folder and its
// row stay as they are.
TEST_F(PrefModelConfViewModelTest, TheShippedModelIsNeverDeleted)
{
    const QString compiled = MAppGroup::modelsDir() + QStringLiteral("/RealESRGAN_x4plus.mlmodelc");
    // Made in advance, so that its survival can be checked after the attempt.
    QDir().mkpath(compiled);
    PrefModelConfViewModel manager;
    manager.deleteModel(*manager.model(QStringLiteral("RealESRGAN_x4plus")));
    // The notice may appear after deleteModel() has returned, so the test waits for it before
    // reading the first alert.
    ASSERT_TRUE(waitUntil([&] { return !m_alerts->shown().empty(); }));
    const AlertRequest shown = m_alerts->shown()[0].request;
    EXPECT_EQ(shown.style, AlertStyle::informational);
    EXPECT_TRUE(shown.messageText.isEmpty());
    EXPECT_EQ(shown.informativeText, AppText::textAppEmbedModelCantDelete());
    // A single alert means that no confirmation was asked in addition to the notice.
    EXPECT_EQ(m_alerts->shown().size(), 1U);
    EXPECT_TRUE(QFileInfo(compiled).isDir());
    EXPECT_EQ(stored(QStringLiteral("RealESRGAN_x4plus")).state, ModelState::downloaded);
}

} // namespace
