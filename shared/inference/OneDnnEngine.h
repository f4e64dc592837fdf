// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <list>
#include <memory>

#include <oneapi/dnnl/dnnl.hpp>

#include "inference/AlignedBuffer.h"
#include "inference/DnnlPlan.h"
#include "inference/DnnlProgram.h"
#include "inference/InferenceEngine.h"

// The inference engine on oneDNN, for graphs made only of the operators the
// super-resolution and mask models use (see DnnlProgram). Runs on OpenMP
// threads over all cores. Primitives and reordered weights are made on the
// first run at an input size and kept for later runs at that size (the
// last few sizes), so every tile of an image reuses them.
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

    const ModelSignature& signature() const override { return m_signature; }
    std::map<QString, Tensor> run(
        const std::map<QString, Tensor>& inputs, const std::vector<QString>& outputNames = {}) override;

private:
    OneDnnEngine(DnnlProgram program, ModelSignature signature);

    DnnlPlan& planFor(const std::vector<std::vector<int>>& inputShapes);

    static constexpr std::size_t keptPlans = 4;

    ModelSignature m_signature;
    DnnlProgram m_program;
    dnnl::engine m_engine { dnnl::engine::kind::cpu, 0 };
    dnnl::stream m_stream { m_engine };
    DnnlWeightCache m_weights;
    // Most recently used first.
    std::list<std::pair<std::vector<std::vector<int>>, std::unique_ptr<DnnlPlan>>> m_plans;
    AlignedBuffer m_arena;
    AlignedBuffer m_scratchpad;
};
