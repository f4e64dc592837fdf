// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShippedModel.h"

#include <optional>

#include <QFileInfo>

#include "catalogue/ModelProfile.h"
#include "foundation/files/DeleteFileIfExists.h"
#include "foundation/files/StagingCleanup.h"
#include "inference/ModelCompiler.h"
#include "inference/ModelInstallLock.h"
#include "inference/ModelLog.h"
#include "download/ZipKit.h"
#include "foundation/system/AppError.h"
#include "foundation/system/Bundle.h"

namespace ShippedModel
{

// Puts the bundled model, in compiled form, into the models folder. The install takes the folder's
// lock, sweeps leftovers, and stops early if the compiled folder exists; otherwise it unpacks the
// archive and compiles it. Errors from locking and unpacking are logged and returned as a failed
// outcome instead of being thrown.
QString key() { return ModelKeys::shipped; }

ModelOutcome install(const Bundle& bundle, const QString& modelsDir)
{
    // Both programs run this at start: the second one waits here until the
    // first is done and then finds the compiled folder in place.
    std::optional<ModelInstallLock> lock;
    try {
        // The optional lets the lock be built inside the try block yet be held until install
        // returns; compileModel is handed the same lock.
        lock.emplace(modelsDir);
    } catch (const AppError& error) {
        ModelLog::error(error.message());
        ModelLog::report(error.message());
        return ModelOutcome::failure(error.message());
    }
    // Must come after the lock: without it, the sweep could remove staging folders that the other
    // program is still using.
    StagingCleanup::sweepModelsFolder(modelsDir);

    const QString compiledPath = modelsDir + QLatin1Char('/') + key() + QStringLiteral(".mlmodelc");
    if (QFileInfo(compiledPath).isDir()) {
        ModelLog::info(QStringLiteral("System embed ai model exist. Skip init"));
        return ModelOutcome::success();
    }
    ModelLog::info(QStringLiteral("System embed AI model not exist. Start init"));

    const std::optional<Url> archive = bundle.url(key() + QStringLiteral(".mlmodel"), QStringLiteral("zip"));
    if (!archive) {
        const QString message = QStringLiteral("Embed RealESRGAN_x4plus not exist.Please reinstall app");
        ModelLog::info(message);
        return ModelOutcome::failure(message);
    }

    try {
        ZipKit::unzipItem(archive->path(), modelsDir);
    } catch (const AppError& error) {
        ModelLog::error(error.message());
        ModelLog::report(error.message());
        return ModelOutcome::failure(error.message());
    }

    const ModelOutcome compiled = ModelCompiler::compileModel(key(), modelsDir, *lock);
    // The folder decides, not the compiler's outcome: if it is in place, the install counts as a
    // success.
    if (!QFileInfo(compiledPath).isDir()) {
        const QString message = QStringLiteral("Init system model fail");
        ModelLog::info(message);
        ModelLog::report(message);
        // Passes on the compiler's own message if it failed, and the general one if it claimed
        // success but left no folder.
        return ModelOutcome::failure(compiled.succeeded ? message : compiled.message);
    }
    ModelLog::info(QStringLiteral("Init system model finished"));

    try {
        deleteFileIfExists(modelsDir + QStringLiteral("/__MACOSX"));
    } catch (const AppError&) {
        // Only left by archives made on a Mac; a leftover does no harm.
    }
    return ModelOutcome::success();
}

} // namespace ShippedModel
