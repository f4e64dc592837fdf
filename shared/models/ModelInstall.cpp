// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelInstall.h"

#include <QFileInfo>

#include "catalogue/MAppGroup.h"
#include "catalogue/RModel.h"
#include "download/ZipKit.h"
#include "foundation/files/DeleteFileIfExists.h"
#include "foundation/system/AppError.h"
#include "models/ModelFiles.h"
#include "pipeline/AIKit.h"

namespace ModelInstall
{

ModelDownloadEnd install(const RModel& model, const std::stop_token& stop)
{
    using Kind = ModelDownloadEnd::Kind;
    const QString modelsDir = MAppGroup::modelsDir();
    try {
        ZipKit::unzipItem(model.zipPath(), modelsDir);
        deleteFileIfExists(model.zipPath());
    } catch (const AppError& error) {
        return { Kind::failed, error.message() };
    }
    try {
        deleteFileIfExists(modelsDir + QStringLiteral("/__MACOSX"));
    } catch (const AppError&) {
        // Only archives made on a Mac bring it; a leftover does no harm.
    }

    QString firstFailure;
    const QStringList names = ModelFiles::modelFileNames(model.modelKey);
    for (const QString& name : names) {
        if (stop.stop_requested())
            return { Kind::cancelled, {} };
        const ModelOutcome outcome = AIKit::compileModel(name, modelsDir);
        if (!outcome.succeeded && firstFailure.isEmpty())
            firstFailure = outcome.message;
    }
    for (const QString& name : names) {
        const QString compiled = ModelFiles::compiledPath(name);
        if (!QFileInfo(compiled).isDir()) {
            return { Kind::notInstalled,
                firstFailure.isEmpty() ? QStringLiteral("The compiled model %1 is missing.").arg(compiled)
                                       : firstFailure };
        }
    }
    return { Kind::installed, {} };
}

} // namespace ModelInstall
