// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelInstall.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "catalogue/MAppGroup.h"
#include "catalogue/RModel.h"
#include "download/ZipKit.h"
#include "foundation/system/AppError.h"
#include "foundation/system/ErrorText.h"
#include "inference/ModelCompiler.h"
#include "inference/ModelInstallLock.h"
#include "inference/ModelLog.h"
#include "models/ModelFiles.h"
#include "models/ModelInstallGate.h"

namespace
{

namespace fs = std::filesystem;

using Kind = ModelDownloadEnd::Kind;

// The parts of a staging folder.
const QString archiveName = QStringLiteral("archive.zip");
const QString filesFolder = QStringLiteral("files");
const QString compiledFolder = QStringLiteral("compiled");

// QFile::encodeName() gives the bytes Qt itself uses for a file name, so a path handled here by
// std::filesystem and elsewhere by QFile means the same file.
fs::path pathOf(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

// Links are removed as links, never followed.
void removeTree(const QString& path)
{
    // The overload with an error code does not throw on a file system error. That matters because
    // this runs in a destructor and just before another error is thrown. A path that does not
    // exist is no error.
    std::error_code ignored;
    fs::remove_all(pathOf(path), ignored);
}

// A regular file itself, not a link to one.
bool isRegularFile(const QString& path)
{
    struct stat status {
    };
    // lstat() looks at the entry itself, so a link in the archive named like a model file counts
    // as missing and its target is never compiled. A path that does not exist gives false too.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QString osError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Removes the staging folder however the install ends.
class StagingFolder final
{
public:
    // Takes over a folder that stage() has already made; nothing is created here.
    explicit StagingFolder(QString path)
        : m_path(std::move(path))
    {
    }
    ~StagingFolder() { removeTree(m_path); }
    // A copy's destructor would remove the folder while the first object still works in it.
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    QString path(const QString& part) const { return m_path + QLatin1Char('/') + part; }

private:
    QString m_path;
};

// Compiles the model's files inside staging; the first failure's message,
// or an empty text when every one compiled. Stops early (with an empty
// text) once gate is stopped.
QString compileAll(const RModel& model, const StagingFolder& staging, const ModelInstallGate& gate)
{
    const QString files = staging.path(filesFolder);
    const QString compiled = staging.path(compiledFolder);
    if (!QDir().mkpath(compiled))
        return QStringLiteral("The folder %1 cannot be created.").arg(compiled);
    QString firstFailure;
    const QStringList names = ModelFiles::modelFileNames(model.modelKey);
    // The loop goes on after a failure, so the log names each file that is missing or does not
    // compile, while the caller gets only the first message.
    for (const QString& name : names) {
        // The empty text returned here is the same as for success, so the caller has to look at
        // the gate before it reads the result.
        if (gate.isStopped())
            return {};
        const QString source = files + QLatin1Char('/') + name + QStringLiteral(".mlmodel");
        QString failure;
        if (!isRegularFile(source)) {
            failure = QStringLiteral("The archive of %1 holds no %2.")
                          .arg(model.modelKey, name + QStringLiteral(".mlmodel"));
        } else {
            try {
                ModelCompiler::compile(source, compiled + QLatin1Char('/') + name + QStringLiteral(".mlmodelc"));
                ModelLog::info(QStringLiteral("Success compile ai model ") + name);
                // Skips the failure handling below. A compile error is reported and logged there,
                // a missing file is only logged.
                continue;
            } catch (const std::exception& error) {
                // Named as the archive names it, not by the staging path.
                failure = localizedDescription(error).replace(files + QLatin1Char('/'), QString());
            }
            ModelLog::report(failure);
        }
        ModelLog::error(failure);
        if (firstFailure.isEmpty())
            firstFailure = failure;
    }
    return firstFailure;
}

// Moves the compiled folders into the models folder, each in place of the
// model's own earlier one. Throws AppError.
void placeAll(const RModel& model, const StagingFolder& staging)
{
    const QString modelsDir = MAppGroup::modelsDir();
    // Held until the function returns or throws, so the renames of all the model's folders happen
    // under one lock.
    const ModelInstallLock lock(modelsDir);
    const QStringList names = ModelFiles::modelFileNames(model.modelKey);
    for (const QString& name : names) {
        const QString folderName = name + QStringLiteral(".mlmodelc");
        const fs::path source = pathOf(staging.path(compiledFolder + QLatin1Char('/') + folderName));
        const fs::path target = pathOf(modelsDir + QLatin1Char('/') + folderName);
        std::error_code error;
        struct stat existing {
        };
        // The old folder has to go first, because rename() does not replace a folder that has
        // content. lstat() also finds a dangling link, which is then moved aside as a link. With
        // nothing at the target, error stays clear.
        if (::lstat(target.c_str(), &existing) == 0) {
            // An earlier copy of the model's own folder makes way; it goes
            // with the staging folder.
            fs::rename(target, pathOf(staging.path(QStringLiteral("replaced-") + folderName)), error);
        }
        // Skipped when moving the old folder aside failed: that folder then stays where it is, and
        // the first error is kept for the message.
        if (!error)
            fs::rename(source, target, error);
        if (error) {
            throw AppError(QStringLiteral("The compiled model %1 cannot be put in place: %2")
                               .arg(QFile::decodeName(target.c_str()), QString::fromStdString(error.message())));
        }
    }
}

} // namespace

namespace ModelInstall
{

QString stage(const RModel& model)
{
    const QString modelsDir = MAppGroup::modelsDir();
    // Lying inside the models folder, staging shares its file system, so the later moves are plain
    // renames. mkdtemp() overwrites the six X in this buffer, which is why it is a modifiable byte
    // array: for a key "abc" the name starts with ".abc.unzip-" and ends in six chosen characters.
    QByteArray folder
        = QFile::encodeName(modelsDir + QStringLiteral("/.") + model.modelKey + QStringLiteral(".unzip-XXXXXX"));
    if (::mkdtemp(folder.data()) == nullptr) {
        // Saved first, since removing the archive may change errno.
        const int code = errno;
        QFile::remove(model.zipPath());
        throw AppError(QStringLiteral("The folder %1 cannot be written: %2").arg(modelsDir, osError(code)));
    }
    QString staging = QFile::decodeName(folder);
    std::error_code error;
    fs::rename(pathOf(model.zipPath()), pathOf(staging + QLatin1Char('/') + archiveName), error);
    if (error) {
        // No StagingFolder guards the folder yet, so it is removed by hand.
        removeTree(staging);
        QFile::remove(model.zipPath());
        throw AppError(QStringLiteral("The downloaded archive %1 cannot be unpacked: %2")
                           .arg(model.zipPath(), QString::fromStdString(error.message())));
    }
    // From here the caller owns the folder. It is install() that removes it, so each staged
    // archive has to be passed on to it.
    return staging;
}

ModelDownloadEnd install(const RModel& model, const QString& staging, ModelInstallGate& gate)
{
    // Declared before the first step, so each return below removes the folder, along with any
    // replaced model folders moved into it.
    const StagingFolder folder(staging);
    const QString archive = folder.path(archiveName);
    try {
        ZipKit::unzipItem(archive, folder.path(filesFolder));
    } catch (const AppError& error) {
        // Names the archive by its download path, as the staging path means nothing to the reader
        // of the message.
        return { Kind::failed, QString(error.message()).replace(archive, model.zipPath()) };
    }
    // The archive is no longer needed once unpacked, so its disk space is freed before compiling.
    QFile::remove(archive);

    QStringList expected;
    bool holdsAny = false;
    const QStringList names = ModelFiles::modelFileNames(model.modelKey);
    for (const QString& name : names) {
        expected << name + QStringLiteral(".mlmodel");
        // One file is enough to go on. With two expected names and one present, compileAll()
        // reports the other and the install ends notInstalled; with neither present it ends failed
        // below, before anything is compiled.
        holdsAny = holdsAny || isRegularFile(folder.path(filesFolder + QLatin1Char('/') + expected.last()));
    }
    if (!holdsAny) {
        return { Kind::failed,
            QStringLiteral("The archive of %1 holds none of its model files (%2).")
                .arg(model.modelKey, expected.join(QStringLiteral(", "))) };
    }

    const QString failure = compileAll(model, folder, gate);
    // Tested before the failure text, because a stopped compileAll() returns an empty text that
    // would otherwise pass for success. A stop also outranks a compile failure.
    if (gate.isStopped())
        return { Kind::cancelled, {} };
    if (!failure.isEmpty())
        return { Kind::notInstalled, failure };
    // Catches a stop that arrives after the check above. Testing and claiming the gate are one
    // atomic step, so either the stop wins or placing does, and from here on stop() returns false.
    if (!gate.beginPlacing())
        return { Kind::cancelled, {} };
    try {
        placeAll(model, folder);
    } catch (const AppError& error) {
        return { Kind::failed, error.message() };
    }
    return { Kind::installed, {} };
}

} // namespace ModelInstall
