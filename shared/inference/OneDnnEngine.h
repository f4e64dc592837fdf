// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <list>
#include <map>
#include <memory>
#include <vector>

#include <oneapi/dnnl/dnnl.hpp>

#include "inference/AlignedBuffer.h"
#include "inference/DnnlPlan.h"
#include "inference/DnnlProgram.h"
#include "inference/InferenceEngine.h"

// The inference engine on oneDNN, for graphs made only of the operators the
// super-resolution and mask models use (see DnnlProgram). Runs on an OpenMP
// team of the calling thread's share of the cores (ComputeGate). Primitives
// and reordered weights are made on the first run at an input size and team
// size and kept for later runs (the last few), so every tile of every image
// of a session reuses them.
//
// Workers: worker(1) and on are engines of their own (plans, arena,
// scratchpad) over the same program and reordered weights, kept by this one,
// so two tiles can run at once, each on half the cores.
class OneDnnEngine final : public InferenceEngine
{
public:
    // Loads an ONNX file whose inputs and outputs signature describes.
    // Returns null and says why in whyNot when this engine cannot run the
    // graph or the CPU lacks the instruction set it needs. Throws AppError
    // when the file cannot be read or is not an ONNX model.
    static std::unique_ptr<OneDnnEngine> load(const QString& onnxPath, ModelSignature signature, QString& whyNot);

    // The CPU's instruction set as oneDNN uses it, e.g. "AVX-512"; empty when
    // it is too old for this engine.
    static QString instructionSet();

    // Window sides are tried from the side asked for upwards in these steps,
    // up to this much larger.
    static constexpr int windowStep = 8;
    static constexpr int windowGrowth = 64;
    // Two workers need at least this many cores (four threads each).
    static constexpr int coresForTwoWorkers = 8;

    const ModelSignature& signature() const override { return m_model->signature; }
    std::map<QString, Tensor> run(
        const std::map<QString, Tensor>& inputs, const std::vector<QString>& outputNames = {}) override;

    // The side: the first of side, side + windowStep, ... (at most
    // windowGrowth more) at which no Winograd convolution transforms whole
    // tensors (DnnlPlan::transformsWholeTensors) for a worker's team; the
    // side itself when none is. Workers: two on coresForTwoWorkers or more
    // cores. Builds a worker's plan for that side to measure it.
    TilingAdvice tilingAdvice(int side) override;
    InferenceEngine& worker(int index) override;
    void keepWorkers(int count) override;

private:
    // What the workers of one model share.
    struct Model {
        ModelSignature signature;
        DnnlProgram program;
        dnnl::engine engine { dnnl::engine::kind::cpu, 0 };
        DnnlWeightCache weights;
    };
    struct PlanKey {
        std::vector<std::vector<int>> shapes;
        int threads = 0;
        friend bool operator==(const PlanKey&, const PlanKey&) = default;
    };

    explicit OneDnnEngine(std::shared_ptr<Model> model);

    // Builds or finds the plan on the calling thread, whose OpenMP team must
    // be `threads` large.
    DnnlPlan& planFor(const PlanKey& key);
    int windowSide(int side, int threads);

    static constexpr std::size_t keptPlans = 4;

    std::shared_ptr<Model> m_model;
    dnnl::stream m_stream { m_model->engine };
    // Most recently used first.
    std::list<std::pair<PlanKey, std::unique_ptr<DnnlPlan>>> m_plans;
    AlignedBuffer m_arena;
    AlignedBuffer m_scratchpad;
    std::vector<std::unique_ptr<OneDnnEngine>> m_workers; // workers 1, 2, ...
    std::map<std::pair<int, int>, int> m_windowSides; // side asked, threads -> side
};
