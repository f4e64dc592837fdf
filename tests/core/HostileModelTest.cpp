// SPDX-License-Identifier: GPL-3.0-or-later
// Model files whose dimensions, strides and pads are chosen to overflow the
// sizes computed from them. The sanitizers watch every step from the graph
// reader through the plan builder; each file must be refused with an error.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <oneapi/dnnl/dnnl.hpp>

#include "foundation/system/AppError.h"
#include "inference/DnnlPlan.h"
#include "inference/DnnlProgram.h"
#include "inference/OnnxGraph.h"
#include "support/HostileFiles.h"

using namespace HostileFiles;

namespace
{

// The count must match the product of the dimensions declared beside it, such as 81 for { 3, 3, 3,
// 3 }. Cases that declare far more values than can be stored pass an empty list instead.
std::vector<float> weights(std::size_t count) { return std::vector<float>(count, 0.125F); }

// Reads, lowers and plans the model for a 16 x 16 input, as the engine does.
void buildPlan(const std::string& file)
{
    // Each step works on the result of the one before, and an exception from any of them leaves
    // this function, so the test accepts a refusal from the reader, the lowering or the plan
    // alike.
    const OnnxGraphData graph = OnnxGraph::readGraph(file);
    const DnnlProgram program = DnnlProgram::lower(graph);
    const dnnl::engine engine(dnnl::engine::kind::cpu, 0);
    // Declared before the plan, so it is destroyed after it.
    DnnlWeightCache cache;
    // Constructing the plan is the whole check; nothing is run. The shape is one image of 3
    // channels and 16 x 16 pixels, which fits the 3 channels of the convolution weights.
    const DnnlPlan plan(program, { { 1, 3, 16, 16 } }, engine, cache);
}

} // namespace

TEST(HostileModel, OverflowingSizesAreRefused)
{
    // This is 2^31 - 1, the largest signed 32-bit value. Three such dimensions multiply to about
    // 2^93, which does not fit in 64 bits either.
    constexpr std::int64_t huge = 0x7FFFFFFF;
    // These weights are well formed, so in the cases that use them only the attribute under test
    // is extreme.
    const std::string conv3x3 = floats("W", { 3, 3, 3, 3 }, weights(81));
    // Each message is compared in full, so a case also pins which check refuses the file. In the
    // last case a stride of 4096 passes the attribute check, but the sides become (16 - 1) x 4096
    // + 3 = 61443 and then 61442 x 4096 + 3 = 251666435.
    const struct {
        const char* label;
        std::string file;
        const char* message;
    } cases[] = {
        { "tensor of 2^93 values",
            model(node("Mul", { "input", "W" }, {}), floats("W", { huge, huge, huge }, {})),
            "The model declares a tensor of more values than a model file can hold." },
        { "weights of 2^33 values without data",
            model(node("ConvTranspose", { "input", "W" }, intAttribute("group", std::int64_t(1) << 40)),
                floats("W", { 3, huge, 2, 2 }, {})),
            "The model declares a tensor of more values than a model file can hold." },
        { "Conv stride",
            model(
                node(
                    "Conv", { "input", "W" }, ints("strides", { huge, 1 }) + stringAttribute("auto_pad", "SAME_UPPER")),
                conv3x3),
            "The model is damaged: the operator Conv has a stride of 2147483647 (at most 4096 is possible)." },
        { "ConvTranspose stride",
            model(node("ConvTranspose", { "input", "W" }, ints("strides", { 1 << 30, 1 << 30 })), conv3x3),
            "The model is damaged: the operator ConvTranspose has a stride of 1073741824 (at most 4096 is "
            "possible)." },
        { "Conv pads",
            model(node("Conv", { "input", "W" }, ints("pads", { huge, 0, huge, 0 })), conv3x3),
            "The model is damaged: the operator Conv has a pad of 2147483647 (at most 4096 is possible)." },
        { "dilation",
            model(node("Conv", { "input", "W" }, ints("dilations", { 1 << 30, 1 })), conv3x3),
            "The model is damaged: the operator Conv has a dilation of 1073741824 (at most 4096 is possible)." },
        { "DepthToSpace block",
            model(node("DepthToSpace", { "input" }, intAttribute("blocksize", 1 << 16)), {}),
            "The model is damaged: the operator DepthToSpace has a block size of 65536 (at most 4096 is possible)." },
        { "MaxPool kernel",
            model(node("MaxPool", { "input" }, ints("kernel_shape", { huge, 2 })), {}),
            "The model is damaged: the operator MaxPool has a kernel extent of 2147483647 (at most 4096 is "
            "possible)." },
        { "Resize factor",
            model(node("Resize", { "input", "", "S" }, stringAttribute("mode", "nearest")),
                floats("S", { 4 }, { 1.0F, 1.0F, 1.0e10F, 1.0F })),
            "The model is damaged: the operator Resize has a factor of 1e+10 (at most 4096 is possible)." },
        // Within the bounds, but the sizes grow past any tile: refused by the plan.
        { "output side",
            model(node("ConvTranspose", { "input", "W" }, ints("strides", { 4096, 4096 }), "wide")
                    + node("ConvTranspose", { "wide", "W" }, ints("strides", { 4096, 4096 })),
                conv3x3),
            "The model cannot run on an input of 16 x 16 pixels." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            buildPlan(c.file);
            // Reached only when nothing was thrown, which means the file was accepted.
            ADD_FAILURE() << "the model was planned";
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.message));
        } catch (const DnnlProgram::Unsupported& error) {
            // Unsupported is not a refusal, so it fails the case even though no plan was built.
            ADD_FAILURE() << "left to the other engine: " << error.what();
        }
    }
}
