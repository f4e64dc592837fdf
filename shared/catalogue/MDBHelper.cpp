// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/MDBHelper.h"

#include <chrono>
#include <exception>
#include <memory>
#include <mutex>

#include <QFile>
#include <QFileInfo>

#include "catalogue/DatabaseConfiguration.h"
#include "catalogue/DatabaseFile.h"
#include "reporting/LogMan.h"
#include "catalogue/MAppGroup.h"
#include "catalogue/ModelDownloadClaim.h"
#include "catalogue/ModelProfile.h"
#include "catalogue/ROutputFolder.h"
#include "catalogue/ShippedModel.h"
#include "catalogue/SqliteTransaction.h"
#include "foundation/files/FileKit.h"
#include "foundation/files/ResultFolders.h"
#include "foundation/files/StagingCleanup.h"
#include "foundation/files/BookmarkManager.h"
#include "foundation/system/Bundle.h"
#include "foundation/system/ErrorText.h"

namespace
{

// Keeps the model catalogue and the output-folder history in one database, with a fresh connection
// for each operation. Constructing the shared instance sets the default configuration that
// openDatabase() reads, so the two belong together. At start-up the catalogue is seeded first,
// because settling downloads and installing the shipped model both work on its records. Multi-step
// writes take effect only at commit(), so an early return or an exception before it leaves the
// records as they were.
const MDBHelper::CatalogueEntry catalogueEntries[] = {
    { "RealESRGAN_x4plus", "31 MB" },
    { "Resr", "9 MB" },
    { "MMRealSRGAN", "97 MB" },
    { "RealESRGAN_x4plus_Large", "62 MB" },
    { "A_ESRGAN_Single_half", "31 MB" },
    { "colorizerA", "63 MB" },
    { "u2net", "165 MB" },
    { "pen", "95 MB" },
    { "animegan", "8 MB" },
    { "RealESRGAN_x4plus_anime_6B", "17 MB" },
};

void logInfo(const QString& text) { LogMan::shared().info(text); }

void logFailure(const char* operation, const std::exception& error)
{
    LogMan::shared().error(QLatin1String(operation) + QStringLiteral(" failed: ") + localizedDescription(error));
}

std::mutex g_sharedMutex;
std::unique_ptr<MDBHelper> g_shared;

} // namespace

// The mutex covers both the check and the creation, so two threads making the first call get the
// same instance. The returned reference is used after the lock is released and must not be kept
// across resetShared().
MDBHelper& MDBHelper::shared()
{
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared)
        g_shared.reset(new MDBHelper);
    return *g_shared;
}

void MDBHelper::resetShared()
{
    std::lock_guard lock(g_sharedMutex);
    g_shared.reset();
}

// The URL is computed once and kept, so a data home that changes later does not reach this
// instance.
MDBHelper::MDBHelper()
    : m_appGroupFile(MAppGroup::databaseFileURL())
{
    DatabaseConfiguration configuration;
    configuration.fileURL = m_appGroupFile;
    DatabaseConfiguration::setDefaultConfiguration(configuration);
}

SqliteConnection MDBHelper::openDatabase() const
{
    return DatabaseFile::open(DatabaseConfiguration::defaultConfiguration());
}

std::span<const MDBHelper::CatalogueEntry> MDBHelper::catalogue() { return catalogueEntries; }

void MDBHelper::initModels()
{
    try {
        SqliteConnection db = openDatabase();
        // The shipped model's record stands for the whole catalogue: once it exists, the other
        // entries are not looked at. As all inserts commit together, a seeding that was cut short
        // leaves no such record from its own work, and the next start tries again.
        if (RModel::find(db, ModelKeys::shipped)) {
            logInfo(QStringLiteral("ai models inited."));
            return;
        }
        logInfo(QStringLiteral("Ready to init ai models."));
        SqliteTransaction transaction(db);
        int order = 0;
        for (const CatalogueEntry& entry : catalogueEntries) {
            const QString key = QString::fromLatin1(entry.modelKey);
            RModel model(key, key + QStringLiteral(".mlmodel"), QString::fromLatin1(entry.fileSize));
            // The counter also advances for entries that are already stored, so a record's order
            // is its index in the table: with Resr present, MMRealSRGAN still gets 2.
            model.mOrder = order++;
            // A database may hold part of the catalogue (or another program
            // may be seeding at the same moment): only what is missing goes in.
            if (!RModel::find(db, key))
                model.insert(db);
        }
        transaction.commit();
        logInfo(QStringLiteral("Lumvane Models inited."));
    } catch (const std::exception& error) {
        logFailure("initModels", error);
    }
}

bool MDBHelper::startupTask(EmbedModelInstall install)
{
    logInfo(QStringLiteral("db warmup"));
    if (m_appGroupFile.isFileURL())
        LogMan::shared().debug(m_appGroupFile.absoluteString());
    initModels();
    settleAbandonedDownloads();
    sweepAbandonedFiles();
    // True only for EmbedModelInstall::later with no compiled folder on disk. If the folder
    // exists, initEmbedModel() runs here even for later, which also lets a record left in the
    // error state follow the new outcome.
    const bool leftToCaller = install == EmbedModelInstall::later
        && !QFileInfo(MAppGroup::modelsDir() + QLatin1Char('/') + ShippedModel::key() + QStringLiteral(".mlmodelc"))
                .isDir();
    if (!leftToCaller)
        initEmbedModel();
    logInfo(QStringLiteral("Init on startup task finished"));
    return leftToCaller;
}

void MDBHelper::initEmbedModel() { initEmbedModel(Bundle::main()); }

void MDBHelper::initEmbedModel(const Bundle& resources)
{
    // Unpacking and compiling finish before the database is opened, so no transaction stays open
    // during that work.
    const ModelOutcome outcome = ShippedModel::install(resources, MAppGroup::modelsDir());
    try {
        SqliteConnection db = openDatabase();
        SqliteTransaction transaction(db);
        std::optional<RModel> record = RModel::find(db, ShippedModel::key());
        if (!record)
            return;
        if (!outcome.succeeded) {
            record->state = ModelState::error;
            record->errorMsg = outcome.message;
        } else if (record->state == ModelState::error) {
            record->state = ModelState::downloaded;
            record->errorMsg.clear();
        } else {
            // A successful install changes only a record in the error state; one that is already
            // downloaded, for example, is left without a write.
            return;
        }
        record->updateState(db);
        transaction.commit();
    } catch (const std::exception& error) {
        logFailure("initEmbedModel", error);
    }
}

void MDBHelper::sweepAbandonedFiles()
{
    // Without a Downloads folder only this sweep is skipped; the results folder below is swept
    // either way.
    if (const std::optional<Url> downloads = FileKit::getDownloadsFolder())
        StagingCleanup::sweepDownloadsFolder(downloads->path());
    ResultFolders::sweep(ResultFolders::parentFolder());
}

void MDBHelper::settleAbandonedDownloads()
{
    QList<RModel> downloading;
    try {
        SqliteConnection db = openDatabase();
        // This list is a snapshot taken without any claim lock, so it only names candidates. The
        // connection closes with this block, and each candidate gets its own below.
        downloading = RModel::withState(db, ModelState::downloading);
    } catch (const std::exception& error) {
        logFailure("settleAbandonedDownloads", error);
        return;
    }
    for (const RModel& model : std::as_const(downloading)) {
        // A model whose download still runs in some process is passed over, with its record and
        // its archive untouched.
        ModelDownloadClaim::whileAbandoned(model.modelKey, [this, &model] {
            try {
                SqliteConnection db = openDatabase();
                SqliteTransaction transaction(db);
                // Read again now that new claims are held off: the download may have ended and
                // stored its own state since the list was made.
                std::optional<RModel> record = RModel::find(db, model.modelKey);
                // This return leaves the whole action, not just the try block, so the archive also
                // stays when the record is no longer downloading.
                if (!record || record->state != ModelState::downloading)
                    return;
                // Progress above 0 gives pause, and exactly 0 gives notDownload. The progress
                // value itself is not changed.
                record->state = record->progress > 0 ? ModelState::pause : ModelState::notDownload;
                record->updateState(db);
                transaction.commit();
                logInfo(QStringLiteral("The download of %1 ended with an earlier run of a program: %2")
                            .arg(model.modelKey,
                                record->state == ModelState::pause ? QStringLiteral("paused")
                                                                   : QStringLiteral("not downloaded")));
            } catch (const std::exception& error) {
                logFailure("settleAbandonedDownloads", error);
            }
            // The archive of a transfer that ended just before the program did.
            QFile::remove(model.zipPath());
        });
    }
}

// A database failure gives an empty list, which callers cannot tell from having no downloaded
// models; the log holds the difference.
QList<RModel> MDBHelper::getDownloadedModels()
{
    try {
        SqliteConnection db = openDatabase();
        return RModel::withState(db, ModelState::downloaded);
    } catch (const std::exception& error) {
        logFailure("getDownloadedModels", error);
        return {};
    }
}

QList<Url> MDBHelper::getOutputHistory(qint64 limit)
{
    QList<ROutputFolder> records;
    try {
        SqliteConnection db = openDatabase();
        // The limit applies to records before their bookmarks are checked: with a limit of 10 and
        // two bookmarks that no longer resolve, eight URLs come back, and no older records fill
        // the gap.
        records = ROutputFolder::newestFirst(db, qMax<qint64>(limit, 0));
    } catch (const std::exception& error) {
        logFailure("getOutputHistory", error);
        return {};
    }
    QList<Url> folders;
    for (const ROutputFolder& record : records) {
        if (const auto url = BookmarkManager::shared().restoreURL(record.folderPath))
            folders.append(*url);
    }
    return folders;
}

void MDBHelper::saveOutputFolder(const Url& url)
{
    // Stored before the record, because getOutputHistory() drops a record whose bookmark does not
    // resolve. It is outside the transaction, so a failed database write does not undo it.
    BookmarkManager::shared().bookmarkUrl(url);
    try {
        SqliteConnection db = openDatabase();
        SqliteTransaction transaction(db);
        ROutputFolder record;
        record.folderPath = url.absoluteString();
        record.createTime = std::chrono::system_clock::now();
        // The URL's absolute string identifies a folder. Choosing it again only renews the time,
        // which moves the record to the front of the history without a duplicate.
        if (ROutputFolder::find(db, record.folderPath)) {
            record.updateCreateTime(db);
        } else {
            record.insert(db);
        }
        transaction.commit();
    } catch (const std::exception& error) {
        logFailure("saveOutputFolder", error);
    }
}

void MDBHelper::deleteAllOutputFolders(SqliteConnection& db) { ROutputFolder::deleteAll(db); }
