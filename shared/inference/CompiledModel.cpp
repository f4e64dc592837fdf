// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompiledModel.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include "foundation/system/AppError.h"

namespace CompiledModel
{

// Builds the two paths inside a compiled model folder and moves the manifest between JSON on disk
// and a ModelSignature. Reading and writing both go through manifestPath(), so they agree on the
// location, and the failures they detect become an AppError that names the folder.
QString onnxPath(const QString& folder) { return folder + QStringLiteral("/model.onnx"); }

QString manifestPath(const QString& folder) { return folder + QStringLiteral("/manifest.json"); }

ModelSignature readSignature(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        throw AppError(QStringLiteral("The compiled model %1 does not exist.").arg(folder));
    QFile file(manifestPath(folder));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The compiled model %1 has no manifest.").arg(folder));
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON with an array at the top level is refused too, because fromJson() takes an
    // object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw AppError(QStringLiteral("The manifest of the compiled model %1 is malformed.").arg(folder));
    return ModelSignature::fromJson(document.object());
}

void writeManifest(const QString& folder, const ModelSignature& signature)
{
    // QSaveFile writes to a temporary file that commit() renames over the manifest, so a failed
    // write leaves the previous manifest in place.
    QSaveFile file(manifestPath(folder));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(signature.toJson()).toJson()) < 0
        || !file.commit()) {
        throw AppError(QStringLiteral("The manifest in %1 cannot be written: %2").arg(folder, file.errorString()));
    }
}

} // namespace CompiledModel
