// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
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
// on separate threads. Each run uses the cores ComputeGate gives the thread
// it runs on.
class InferenceEngine
{
public:
    // How an engine would have a large image cut into square windows (see
    // TiledInference).
    struct TilingAdvice {
        // The window side to use: the side asked for, or a nearby larger one
        // the engine runs faster per pixel.
        int side = 0;
        // How many windows may run at once, each by its own worker on an
        // equal share of the cores.
        int workers = 1;
        // The memory one worker holds while it runs windows of that side
        // (activations, scratch, its input and output); 0 when unknown.
        std::size_t bytesPerWorker = 0;
        // The output side of a window of that side divided by its side; 0
        // when unknown.
        int factor = 0;
    };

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

    // Advice for windows of about side x side pixels with the model's
    // channels, for a model with a free input size. May build what runs at
    // that size (kept for the runs that follow). By default: the side as
    // asked, one worker.
    virtual TilingAdvice tilingAdvice(int side);
    // The engine worker `index` of the advice runs windows on: 0 is this
    // engine; the others share its loaded model, are made on first use and
    // kept as long as this engine. Each is used by one thread at a time.
    virtual InferenceEngine& worker(int index);
    // Drops the workers from `count` on with everything they hold, so their
    // memory is free for other work; they are made again when asked for.
    virtual void keepWorkers(int count);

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
