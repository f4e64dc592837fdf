// SPDX-License-Identifier: GPL-3.0-or-later
// The ONNX graph reader and the lowering to the oneDNN program: a model file
// is read or refused with AppError, lowered or found unsupported.
#include <cstdint>
#include <string_view>

#include "foundation/system/AppError.h"
#include "inference/DnnlProgram.h"
#include "inference/OnnxGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        OnnxGraph::readSignature(bytes);
    } catch (const AppError&) {
    }
    try {
        const OnnxGraphData graph = OnnxGraph::readGraph(bytes);
        DnnlProgram::lower(graph);
    } catch (const AppError&) {
    } catch (const DnnlProgram::Unsupported&) {
    }
    return 0;
}
