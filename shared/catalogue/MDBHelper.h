// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include <QList>
#include <QtGlobal>

#include "catalogue/RModel.h"
#include "catalogue/SqliteConnection.h"
#include "foundation/url/Url.h"

// The database service of both programs: the model catalogue and the
// remembered output folders in the shared container.
//
// Every operation runs on the calling thread with a handle of its own. The
// operations have no failure path towards the caller: a database that cannot
// be opened or written is logged as an error and the operation gives its
// empty result (deleteAllOutputFolders() excepted, see there).
class Bundle;

class MDBHelper final
{
public:
    // The one instance, made on first use from any thread; making it
    // installs the default database configuration.
    static MDBHelper& shared();
    // Deletes the instance, so that the next shared() installs the default
    // configuration for the database file of the folders as they are then.
    // For tests, between two tests of one process, with nothing holding it.
    static void resetShared();

    MDBHelper(const MDBHelper&) = delete;
    MDBHelper& operator=(const MDBHelper&) = delete;

    // The database file: MAppGroup::databaseFileURL().
    Url appGroupFile() const { return m_appGroupFile; }

    // A new handle on the calling thread through the default configuration,
    // for callers that read records or run their own write transaction.
    // Throws SqliteError or AppError.
    SqliteConnection openDatabase() const;

    // When the shipped model is installed at start-up.
    enum class EmbedModelInstall {
        // Within startupTask().
        now,
        // By the caller, with initEmbedModel() on a worker, so a window can
        // show first.
        later,
    };
    // Runs at every start of both programs, on the main thread: seeds the
    // catalogue, settles the downloads that no program runs any more
    // (settleAbandonedDownloads()), removes what ended programs left
    // (sweepAbandonedFiles()) and installs the shipped model when its
    // compiled folder is missing; that install first sweeps the models
    // folder (StagingCleanup::sweepModelsFolder). Returns true when that
    // install is left to the caller (EmbedModelInstall::later and the folder
    // missing).
    bool startupTask(EmbedModelInstall install = EmbedModelInstall::now);
    // Unpacks and compiles the shipped model into the models folder when its
    // compiled folder is missing. Any thread. The record of the shipped model follows the
    // outcome: error with the message when the install fails, downloaded
    // again once an install succeeds.
    void initEmbedModel();
    // The same, from the archive among resources' resources.
    void initEmbedModel(const Bundle& resources);
    // Removes the staging files of update downloads that ended without
    // finishing from the Downloads folder (StagingCleanup), and the result
    // folders of programs that ended from this program's results folder
    // (ResultFolders).
    void sweepAbandonedFiles();
    // Every record left downloading whose download no process runs (a quit
    // or a kill cut it short; see ModelDownloadClaim) becomes what it is:
    // paused with its progress, or not downloaded when none was made. The
    // archive such a download left is removed.
    void settleAbandonedDownloads();
    // One model of the catalogue that initModels() seeds; its file name is
    // the key plus ".mlmodel".
    struct CatalogueEntry {
        const char* modelKey;
        const char* fileSize;
    };
    // The catalogue in its order (a record's mOrder is its index).
    static std::span<const CatalogueEntry> catalogue();
    // Seeds the catalogue once per database: when the record
    // "RealESRGAN_x4plus" is missing, inserts the catalogue's records that
    // are missing, in one transaction.
    void initModels();

    // The records whose state is downloaded, in the database's order.
    QList<RModel> getDownloadedModels();

    // The remembered output folders, newest first: of the limit newest
    // records, those whose bookmark still resolves, as the URLs they
    // resolve to. A negative limit reads as 0.
    QList<Url> getOutputHistory(qint64 limit);

    // Remembers a chosen output folder: stores its bookmark, then makes it
    // the newest record (a new one, or the existing one with a new time).
    void saveOutputFolder(const Url& url);

    // Deletes every output-folder record through db, inside the caller's
    // write transaction; bookmarks stay. Throws SqliteError, so that the
    // caller's transaction is rolled back.
    void deleteAllOutputFolders(SqliteConnection& db);

private:
    MDBHelper();

    Url m_appGroupFile;
};
