// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/RModel.h"

#include <QUrl>

#include "catalogue/MAppGroup.h"
#include "catalogue/ModelProfile.h"
#include "download/ModelHostKeys.h"
#include "download/SecureAddress.h"
#include "catalogue/SqliteConnection.h"
#include "foundation/system/SettingsStore.h"

namespace
{

// Reads and writes model records, and derives file paths, download addresses and capabilities from
// them. Rows are decoded by column position, so the three SELECT statements must list the same
// eight columns in the same order, with rowid last. A new record is built, then inserted, which
// gives it its objectKey; later changes of state are written by modelKey. Paths and addresses are
// computed from fileName at each call and are not stored.
RModel fromRow(const SqliteStatement& row)
{
    RModel model;
    model.modelKey = row.columnText(0);
    model.fileSize = row.columnText(1);
    model.fileName = row.columnText(2);
    // The enumeration has int as its fixed underlying type, so a number that names no state, such
    // as 1, is still a valid value here and survives the cast.
    model.state = static_cast<ModelState>(static_cast<int>(row.columnInt64(3)));
    model.mOrder = static_cast<int>(row.columnInt64(4));
    model.progress = static_cast<float>(row.columnDouble(5));
    model.errorMsg = row.columnText(6);
    model.objectKey = static_cast<quint64>(row.columnInt64(7));
    return model;
}

// Expects a statement whose values are already bound, and steps it to its end; no rows give an
// empty list.
QList<RModel> allRows(SqliteStatement& statement)
{
    QList<RModel> models;
    while (statement.step())
        models.append(fromRow(statement));
    return models;
}

// base + fixed path + "/" + name, the name as one percent-encoded component;
// empty unless base is an accepted address (SecureAddress).
Url addressOn(const QString& base, QLatin1String fixedPath, const QString& name)
{
    QUrl url(base.trimmed(), QUrl::StrictMode);
    if (!SecureAddress::isAccepted(url))
        return {};
    QString path = url.path(QUrl::FullyEncoded);
    // Drops trailing slashes so that a base with or without one gives the same address, with no
    // double slash before fixedPath.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Encoding the name as one component also escapes a slash, so the name cannot add a path
    // segment; "a b.zip" becomes "a%20b.zip".
    path += fixedPath + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(name));
    // The path is already encoded. TolerantMode keeps "%20" as it is, while the default mode would
    // take it as plain text and turn it into "%2520".
    url.setPath(path, QUrl::TolerantMode);
    return Url::fromString(url.toString(QUrl::FullyEncoded));
}

} // namespace

RModel::RModel(const QString& modelKey, const QString& fileName, const QString& fileSize)
    : modelKey(modelKey)
    , fileSize(fileSize)
    , fileName(fileName)
    , state(modelKey == ModelKeys::shipped ? ModelState::downloaded : ModelState::notDownload)
{
}

// "RealESRGAN_x4plus.mlmodel" becomes "RealESRGAN_x4plus.mlmodelc", the folder name that
// ShippedModel::install looks for.
QString RModel::compiledModelPath() const
{
    return MAppGroup::modelsDir() + QLatin1Char('/') + fileName + QLatin1Char('c');
}

QString RModel::zipPath() const
{
    return MAppGroup::modelsDir() + QLatin1Char('/') + fileName + QStringLiteral(".zip");
}

// The host setting is looked up at each call. The two hosts keep the archives under different
// fixed paths, but the archive name is the same on both.
Url RModel::downloadURL(bool backup) const
{
    const SettingsStore& settings = SettingsStore::standard();
    const QString archive = fileName + QStringLiteral(".zip");
    if (backup)
        return addressOn(settings.get(ModelHostKeys::backupHost), QLatin1String("/pixeno"), archive);
    return addressOn(
        settings.get(ModelHostKeys::primaryHost), QLatin1String("/Tavelin/LumvanePlus/resolve/main"), archive);
}

bool RModel::isFixedInputSize() const { return ModelProfile::of(modelKey).isFixedInputSize(); }

bool RModel::isSupportScale() const { return isSupportScaleModel(modelKey); }

// modelKey is the primary key, so one step is enough: it yields either the record or nothing.
std::optional<RModel> RModel::find(SqliteConnection& db, const QString& modelKey)
{
    SqliteStatement statement = db.prepare("SELECT modelKey, fileSize, fileName, state, mOrder, progress, errorMsg, "
                                           "rowid FROM RModel WHERE modelKey = ?1");
    statement.bindText(1, modelKey);
    if (!statement.step())
        return std::nullopt;
    return fromRow(statement);
}

QList<RModel> RModel::all(SqliteConnection& db)
{
    SqliteStatement statement
        = db.prepare("SELECT modelKey, fileSize, fileName, state, mOrder, progress, errorMsg, rowid FROM RModel");
    return allRows(statement);
}

QList<RModel> RModel::withState(SqliteConnection& db, ModelState state)
{
    SqliteStatement statement = db.prepare(
        "SELECT modelKey, fileSize, fileName, state, mOrder, progress, errorMsg, rowid FROM RModel WHERE state = ?1");
    statement.bindInt64(1, ModelStates::rawValue(state));
    return allRows(statement);
}

void RModel::insert(SqliteConnection& db)
{
    SqliteStatement statement = db.prepare("INSERT INTO RModel (modelKey, fileSize, fileName, state, mOrder, "
                                           "progress, errorMsg) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    statement.bindText(1, modelKey)
        .bindText(2, fileSize)
        .bindText(3, fileName)
        .bindInt64(4, ModelStates::rawValue(state))
        .bindInt64(5, mOrder)
        .bindDouble(6, progress)
        .bindText(7, errorMsg);
    statement.step();
    // Must be read right after the insertion and on the same connection, since another insertion
    // there would replace the value.
    objectKey = static_cast<quint64>(db.lastInsertRowId());
}

// Writes just these three columns; other fields changed in the object are not saved. If no record
// has this key, nothing is written and no error is raised.
void RModel::updateState(SqliteConnection& db) const
{
    SqliteStatement statement
        = db.prepare("UPDATE RModel SET state = ?1, progress = ?2, errorMsg = ?3 WHERE modelKey = ?4");
    statement.bindInt64(1, ModelStates::rawValue(state))
        .bindDouble(2, progress)
        .bindText(3, errorMsg)
        .bindText(4, modelKey);
    statement.step();
}

bool isSupportScaleModel(const QString& modelKey) { return ModelProfile::of(modelKey).supportsScale; }
