// SPDX-License-Identifier: GPL-3.0-or-later
#include "InferenceEngine.h"

#include "catalogue/CompiledModel.h"
#include "catalogue/OpenCvEngine.h"

// Reads the model's signature from the compiled folder, then moves it into the OpenCV engine
// together with the folder's ONNX path.
std::unique_ptr<InferenceEngine> InferenceEngine::loadCompiled(const QString& folderPath)
{
    ModelSignature signature = CompiledModel::readSignature(folderPath);
    return OpenCvEngine::load(CompiledModel::onnxPath(folderPath), std::move(signature));
}
