// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QtGlobal>

#include "catalogue/ModelState.h"
#include "foundation/url/Url.h"

class SqliteConnection;

// The database record of one model (table "RModel", primary key modelKey).
// A plain value: a copy is a frozen snapshot that may go to any thread.
struct RModel {
    QString modelKey;
    // Display text of the download size, e.g. "31 MB".
    QString fileSize;
    // The uncompiled model file: the key followed by ".mlmodel".
    QString fileName;
    // A raw value read from the database that names no state is kept as
    // read; ModelStates::fromRawValue() tells.
    ModelState state = ModelState::notDownload;
    // Position in the catalogue, 0-based, in seeding order.
    int mOrder = 0;
    // Download progress, 0 to 1.
    float progress = 0;
    QString errorMsg;
    // The database's own key of the record (its row id); 0 before it is saved.
    quint64 objectKey = 0;

    RModel() = default;
    // A new unsaved record; "RealESRGAN_x4plus", the model shipped with the
    // program, starts as downloaded.
    RModel(const QString& modelKey, const QString& fileName, const QString& fileSize);

    // fileName + "c" and fileName + ".zip" in the models folder.
    QString compiledModelPath() const;
    QString zipPath() const;
    // The archive's address on the primary or the backup host; empty while
    // that host's setting is empty or not an https address (plain http only
    // to this machine: SecureAddress).
    Url downloadURL(bool backup) const;
    // The runner resizes the input to a fixed square for these models.
    bool isFixedInputSize() const;
    // The enlarge option applies to these models.
    bool isSupportScale() const;

    // Table access through an open handle on its thread; throw SqliteError.
    static std::optional<RModel> find(SqliteConnection& db, const QString& modelKey);
    // All records, in the database's order (no sorting).
    static QList<RModel> all(SqliteConnection& db);
    static QList<RModel> withState(SqliteConnection& db, ModelState state);
    // Plain insertion (fails on an existing key); sets objectKey.
    void insert(SqliteConnection& db);
    // Writes state, progress and errorMsg to the record with this key.
    void updateState(SqliteConnection& db) const;

    friend bool operator==(const RModel&, const RModel&) = default;
};

// RModel::isSupportScale() for a key without a record.
bool isSupportScaleModel(const QString& modelKey);
