// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelFiles.h"

#include <QFileInfo>

#include "catalogue/MAppGroup.h"
#include "catalogue/ModelProfile.h"
#include "catalogue/RModel.h"
#include "foundation/files/DeleteFileIfExists.h"
#include "foundation/system/AppError.h"

namespace
{

QString inModelsDir(const QString& name) { return MAppGroup::modelsDir() + QLatin1Char('/') + name; }

// Removal errors are of no concern to callers: a leftover that stays is
// removed again before the next download of the model.
void removeQuietly(const QString& path)
{
    try {
        deleteFileIfExists(path);
    } catch (const AppError&) {
    }
}

void removeFile(const QString& path)
{
    if (QFileInfo(path).isFile())
        removeQuietly(path);
}

void removeFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        removeQuietly(path);
}

} // namespace

namespace ModelFiles
{

QStringList variantNames(const QString& modelKey)
{
    QStringList names;
    for (const QString& folder : ModelProfile::of(modelKey).variantFolders())
        names << folder.chopped(QStringLiteral(".mlmodelc").size());
    return names;
}

QStringList modelFileNames(const QString& modelKey)
{
    const QStringList variants = variantNames(modelKey);
    return variants.isEmpty() ? QStringList { modelKey } : variants;
}

QString compiledPath(const QString& name) { return inModelsDir(name + QStringLiteral(".mlmodelc")); }

void removeModelFiles(const RModel& model)
{
    removeFile(inModelsDir(model.fileName));
    removeFile(model.zipPath());
    removeFolder(inModelsDir(QStringLiteral("__MACOSX")));
    removeFolder(model.compiledModelPath());
    const QStringList variants = variantNames(model.modelKey);
    for (const QString& name : variants)
        removeVariantFiles(name);
}

void removeVariantFiles(const QString& name)
{
    // Each when it exists, whatever kind of entry it is.
    removeQuietly(inModelsDir(name + QStringLiteral(".mlmodel")));
    removeQuietly(compiledPath(name));
}

} // namespace ModelFiles
