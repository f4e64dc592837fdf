// SPDX-License-Identifier: GPL-3.0-or-later
#include "InferenceEngine.h"

#include <algorithm>
#include <cstdlib>

#include <QFile>
#include <QFileInfo>

#include "inference/CompiledModel.h"
#include "inference/ModelLog.h"
#include "inference/OneDnnEngine.h"
#include "inference/OpenCvEngine.h"
#include "foundation/system/AppError.h"

namespace
{

// Chooses the engine for a compiled model folder and supplies what engines share: default tiling
// behaviour and the check made on a run's inputs and output names. Loading reads the folder's
// signature first, then tries oneDNN, and falls back to OpenCV with the reason carried into the
// log. The check compares the given tensors with the signature and prints both shapes on a
// mismatch, a free dimension as "?".
QString shapeText(const std::vector<int>& shape)
{
    QStringList dims;
    for (const int dim : shape)
        dims.append(dim < 0 ? QStringLiteral("?") : QString::number(dim));
    return QLatin1Char('[') + dims.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The ranks must be equal, and a declared dimension of zero or less accepts any size: {1, 3, -1,
// -1} takes {1, 3, 64, 48} but neither {3, 64, 48} nor {1, 4, 64, 48}.
bool fits(const std::vector<int>& declared, const std::vector<int>& given)
{
    if (declared.size() != given.size())
        return false;
    for (std::size_t i = 0; i < declared.size(); ++i) {
        if (declared[i] > 0 && declared[i] != given[i])
            return false;
    }
    return true;
}

bool openCvForced()
{
    const char* value = std::getenv(InferenceEngine::engineVariable);
    return value != nullptr && QString::fromUtf8(value).compare(QLatin1String("opencv"), Qt::CaseInsensitive) == 0;
}

} // namespace

std::unique_ptr<InferenceEngine> InferenceEngine::loadCompiled(const QString& folderPath)
{
    ModelSignature signature = CompiledModel::readSignature(folderPath);
    const QString onnxPath = CompiledModel::onnxPath(folderPath);
    const QString model = QFileInfo(folderPath).fileName();
    // This reason is logged when the variable forces OpenCV; it is cleared before oneDNN is tried.
    QString whyNot = QStringLiteral("%1=opencv").arg(QLatin1String(engineVariable));
    if (!openCvForced() && QFile::exists(onnxPath)) {
        whyNot.clear();
        // The signature is not moved here because the OpenCV fallback still needs it when this
        // returns null.
        if (auto engine = OneDnnEngine::load(onnxPath, signature, whyNot)) {
            ModelLog::info(
                QStringLiteral("Inference engine for %1: oneDNN (%2)").arg(model, OneDnnEngine::instructionSet()));
            return engine;
        }
    }
    auto engine = OpenCvEngine::load(onnxPath, std::move(signature));
    ModelLog::info(QStringLiteral("Inference engine for %1: OpenCV DNN (%2)").arg(model, whyNot));
    return engine;
}

InferenceEngine::TilingAdvice InferenceEngine::tilingAdvice(int side) { return TilingAdvice { side, 1, 0, 0 }; }

// Every index yields this same engine, which suits the single worker advised by default; an engine
// that advises more must override this, since one object serves one thread at a time.
InferenceEngine& InferenceEngine::worker(int /*index*/) { return *this; }

void InferenceEngine::keepWorkers(int /*count*/) { }

std::vector<QString> InferenceEngine::checkedOutputNames(
    const ModelSignature& signature, const std::map<QString, Tensor>& inputs, const std::vector<QString>& outputNames)
{
    for (const TensorSpec& spec : signature.inputs()) {
        const auto given = inputs.find(spec.name);
        if (given == inputs.end())
            throw AppError(QStringLiteral("The model input \"%1\" is missing.").arg(spec.name));
        if (!fits(spec.shape, given->second.shape())) {
            throw AppError(QStringLiteral("The model input \"%1\" must be %2, not %3.")
                               .arg(spec.name, shapeText(spec.shape), shapeText(given->second.shape())));
        }
    }
    const auto& specs = signature.inputs();
    // The loop above proved that no input is missing; this one catches extra names.
    for (const auto& given : inputs) {
        if (std::none_of(specs.begin(), specs.end(), [&](const TensorSpec& spec) { return spec.name == given.first; }))
            throw AppError(QStringLiteral("The model has no input \"%1\".").arg(given.first));
    }
    std::vector<QString> names = outputNames;
    // An empty request becomes all outputs in signature order, while named outputs keep the
    // caller's order.
    if (names.empty()) {
        for (const TensorSpec& spec : signature.outputs())
            names.push_back(spec.name);
    }
    const auto& outputs = signature.outputs();
    for (const QString& name : names) {
        if (std::none_of(outputs.begin(), outputs.end(), [&](const TensorSpec& spec) { return spec.name == name; }))
            throw AppError(QStringLiteral("The model has no output \"%1\".").arg(name));
    }
    return names;
}
