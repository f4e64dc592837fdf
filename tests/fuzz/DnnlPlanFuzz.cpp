// SPDX-License-Identifier: GPL-3.0-or-later
// The oneDNN plan builder on whatever program a model file lowers to, for an
// input of the model's own fixed size or a small free one. Building is
// refused with AppError (the model or the size) or dnnl::error (oneDNN).
#include <cstdint>
#include <string_view>
#include <vector>

#include <oneapi/dnnl/dnnl.hpp>

#include "foundation/system/AppError.h"
#include "inference/DnnlPlan.h"
#include "inference/DnnlProgram.h"
#include "inference/OnnxGraph.h"

namespace
{

// A side the plan is built for: the model's own up to a tile's size, else a
// small free one.
int sideFor(int declared) { return declared >= 1 && declared <= 512 ? declared : 16; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const dnnl::engine engine(dnnl::engine::kind::cpu, 0);
    try {
        const OnnxGraphData graph = OnnxGraph::readGraph(std::string_view(reinterpret_cast<const char*>(data), size));
        const DnnlProgram program = DnnlProgram::lower(graph);
        std::vector<std::vector<int>> shapes;
        for (const TensorSpec& input : graph.signature.inputs()) {
            if (input.shape.size() != 4)
                return 0;
            shapes.push_back({ 1, input.shape[1], sideFor(input.shape[2]), sideFor(input.shape[3]) });
        }
        DnnlWeightCache weights;
        const DnnlPlan plan(program, shapes, engine, weights);
    } catch (const AppError&) {
    } catch (const DnnlProgram::Unsupported&) {
    } catch (const dnnl::error&) {
    }
    return 0;
}
