// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelCompiler.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "inference/CompiledModel.h"
#include "foundation/files/DeleteFileIfExists.h"
#include "inference/ModelInstallLock.h"
#include "inference/ModelLog.h"
#include "inference/OnnxGraph.h"
#include "inference/OpenCvEngine.h"
#include "foundation/system/AppError.h"
#include "foundation/system/ErrorText.h"

namespace
{

// Free spatial dimensions are probed at this size: small enough to be quick,
// a multiple of the downsampling factors of common image networks.
constexpr int kProbeSide = 32;

// Parses the file through a memory mapping, which ends when the QFile is destroyed on return, so
// nothing returned may point into those bytes.
ModelSignature declaredSignature(const QString& sourcePath)
{
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The model file %1 does not exist.").arg(sourcePath));
    const qint64 size = file.size();
    // An empty file is not mapped, so it ends in the same error as a failed mapping.
    const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
    if (bytes == nullptr)
        throw AppError(QStringLiteral("%1: The file is not an ONNX model.").arg(sourcePath));
    try {
        const ModelSignature signature
            = OnnxGraph::readSignature(std::string_view(reinterpret_cast<const char*>(bytes), size));
        // Images go through one at a time: a free batch dimension is 1.
        std::vector<TensorSpec> inputs = signature.inputs();
        // Only inputs of rank 4 are changed: {-1, 3, -1, -1} becomes {1, 3, -1, -1}. Free
        // dimensions of other inputs stay as declared.
        for (TensorSpec& input : inputs) {
            if (input.shape.size() == 4 && input.shape[0] < 1)
                input.shape[0] = 1;
        }
        return { std::move(inputs), signature.outputs() };
    } catch (const AppError& error) {
        // The parser's message gets the path in front, so the user can tell which file it
        // concerns.
        throw AppError(sourcePath + QStringLiteral(": ") + error.message());
    }
}

// The signature with the output shapes the probe run produced; outputs of a
// model with a free input size keep their spatial dimensions free.
ModelSignature probe(const QString& sourcePath, const ModelSignature& declared)
{
    // An exception from this load or from the run below leaves compile before it has written
    // anything.
    std::unique_ptr<OpenCvEngine> engine = OpenCvEngine::load(sourcePath, declared);
    std::map<QString, Tensor> inputs;
    for (const TensorSpec& spec : declared.inputs()) {
        std::vector<int> shape = spec.shape;
        for (std::size_t i = 0; i < shape.size(); ++i) {
            // A free first dimension becomes 1 and any other free one kProbeSide, so {1, 3, -1,
            // -1} is probed as {1, 3, 32, 32}.
            if (shape[i] < 1)
                shape[i] = i == 0 ? 1 : kProbeSide;
        }
        inputs.emplace(spec.name, Tensor(shape, std::vector<float>(Tensor::elementCount(shape), 0.5F)));
    }
    const std::map<QString, Tensor> outputs = engine->run(inputs);
    std::vector<TensorSpec> specs;
    for (const TensorSpec& spec : declared.outputs()) {
        // The run was given no output names and so returns all of them, which is why at() can be
        // used here.
        std::vector<int> shape = outputs.at(spec.name).shape();
        // Sizes measured from index 2 on hold only for the probe: an output of {1, 3, 128, 128} is
        // recorded as {1, 3, -1, -1}, keeping the measured batch and channels.
        if (!declared.isFixedInputSize()) {
            for (std::size_t i = 2; i < shape.size(); ++i)
                shape[i] = -1;
        }
        specs.push_back({ spec.name, std::move(shape) });
    }
    return { declared.inputs(), std::move(specs) };
}

// rename(2) that fails with EEXIST instead of replacing the destination.
void moveWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // With RENAME_NOREPLACE the kernel checks and moves in one step, so a destination that appears
    // at the last moment is still not replaced.
    int result = renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL) {
        // The file system cannot refuse by itself: check first.
        struct stat existing {
        };
        // Unlike stat, lstat also finds a symbolic link whose target is gone. Here result is still
        // nonzero from the first call, so setting errno leads to the "already exists" error below.
        if (lstat(target.constData(), &existing) == 0) {
            errno = EEXIST;
        } else {
            result = std::rename(source.constData(), target.constData());
        }
    }
    if (result == 0)
        return;
    if (errno == EEXIST)
        throw AppError(QStringLiteral("The compiled model %1 already exists.").arg(to));
    throw AppError(QStringLiteral("The compiled model cannot be moved to %1: %2")
                       .arg(to, QString::fromLocal8Bit(std::strerror(errno))));
}

// A compiled folder with its graph and a readable manifest.
bool isComplete(const QString& compiledPath)
{
    if (!QFileInfo(CompiledModel::onnxPath(compiledPath)).isFile())
        return false;
    try {
        // The signature itself is discarded; what counts is whether reading it throws.
        CompiledModel::readSignature(compiledPath);
        return true;
    } catch (const AppError&) {
        return false;
    }
}

// Both callers that return this outcome and the one that ignores it rely on the message being
// reported and logged here.
ModelOutcome failure(const std::exception& error)
{
    const QString message = localizedDescription(error);
    ModelLog::report(message);
    ModelLog::error(message);
    return ModelOutcome::failure(message);
}

} // namespace

namespace ModelCompiler
{

// The model is probed before any folder is made, and the destination appears only by the final
// move, so it never shows a half-written folder under its real name.
void compile(const QString& sourcePath, const QString& destinationPath)
{
    const ModelSignature signature = probe(sourcePath, declaredSignature(sourcePath));

    const QFileInfo destination(destinationPath);
    // Staging beside the destination keeps both on one file system, as a rename requires. For
    // "a.mlmodelc" the template is ".a.mlmodelc-XXXXXX", whose X's Qt replaces with random
    // letters.
    QTemporaryDir staging(
        destination.absolutePath() + QStringLiteral("/.") + destination.fileName() + QStringLiteral("-XXXXXX"));
    if (!staging.isValid()) {
        throw AppError(QStringLiteral("The folder %1 cannot be written: %2")
                           .arg(destination.absolutePath(), staging.errorString()));
    }
    if (!QFile::copy(sourcePath, CompiledModel::onnxPath(staging.path())))
        throw AppError(QStringLiteral("The model file %1 cannot be copied.").arg(sourcePath));
    CompiledModel::writeManifest(staging.path(), signature);
    moveWithoutReplacing(staging.path(), destinationPath);
    // Automatic removal stays on until the move has succeeded, so any earlier exception cleans up
    // the staging folder. Afterwards the old path no longer belongs to this object.
    staging.setAutoRemove(false);
}

ModelOutcome compileModel(const QString& key, const QString& modelsDir)
{
    try {
        // The lock lives until the inner call has returned, so it covers the check for a finished
        // folder, the compilation and the removal of the source.
        const ModelInstallLock lock(modelsDir);
        return compileModel(key, modelsDir, lock);
    } catch (const AppError& error) {
        return failure(error);
    }
}

// The unnamed lock parameter is not read; it makes callers show that they hold a lock.
ModelOutcome compileModel(const QString& key, const QString& modelsDir, const ModelInstallLock&)
{
    const QString source = modelsDir + QLatin1Char('/') + key + QStringLiteral(".mlmodel");
    const QString destination = modelsDir + QLatin1Char('/') + key + QStringLiteral(".mlmodelc");
    // With a complete folder in place the source is not read and goes straight to removal, so a
    // run that stopped between the move and the removal is finished by the next call.
    if (!isComplete(destination)) {
        try {
            // Catching std::exception also turns errors other than AppError, such as
            // std::bad_alloc, into a failed outcome.
            compile(source, destination);
        } catch (const std::exception& error) {
            return failure(error);
        }
    }
    try {
        // Removal comes after compilation, so a failed compile leaves the source for another try.
        deleteFileIfExists(source);
    } catch (const AppError& error) {
        // The compiled model is in place and usable; the leftover source is
        // reported but does not make the outcome a failure.
        failure(error);
        return ModelOutcome::success();
    }
    ModelLog::info(QStringLiteral("Success compile ai model ") + key);
    return ModelOutcome::success();
}

} // namespace ModelCompiler
