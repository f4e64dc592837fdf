// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "inference/ModelSignature.h"
#include "inference/Tensor.h"

// Runs one loaded model. Implementations wrap an inference library; callers
// see only tensors and names, so an engine can be swapped without touching
// them.
//
// An engine object is used by one thread at a time; separate objects may run
// on separate threads. Each run may use all cores.
class InferenceEngine
{
public:
    virtual ~InferenceEngine() = default;

    // The model's inputs and outputs; free dimensions are -1.
    virtual const ModelSignature& signature() const = 0;

    // Runs the model once on one tensor per input name (every input must be
    // given, fixed dimensions must match) and returns the named outputs, all
    // of them when outputNames is empty. Throws AppError with a message for
    // the user when the inputs do not fit or the run fails.
    virtual std::map<QString, Tensor> run(
        const std::map<QString, Tensor>& inputs, const std::vector<QString>& outputNames = {})
        = 0;

    // Loads a compiled model folder ("model.onnx" and "manifest.json") with
    // the engine suited to it: oneDNN (OneDnnEngine) when it runs every
    // operator of the graph and the CPU has the instruction set it needs,
    // OpenCV DNN otherwise or when the environment variable
    // LUMVANE_INFERENCE_ENGINE is "opencv". Logs the choice once per load.
    // Throws AppError when the folder is missing or does not hold a loadable
    // model.
    static std::unique_ptr<InferenceEngine> loadCompiled(const QString& folderPath);

    // The environment variable that forces an engine.
    static constexpr const char* engineVariable = "LUMVANE_INFERENCE_ENGINE";

protected:
    InferenceEngine() = default;
    // Checks inputs against signature (every input given, none unknown,
    // fixed dimensions matching) and returns the outputs to give: outputNames,
    // or all outputs when it is empty. Throws AppError naming the first fault.
    static std::vector<QString> checkedOutputNames(const ModelSignature& signature,
        const std::map<QString, Tensor>& inputs,
        const std::vector<QString>& outputNames);
    InferenceEngine(const InferenceEngine&) = default;
    InferenceEngine& operator=(const InferenceEngine&) = default;
};
