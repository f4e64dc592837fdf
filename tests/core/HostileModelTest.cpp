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

namespace
{

// The protobuf wire format, enough to write ONNX models.
std::string varint(std::uint64_t value)
{
    std::string out;
    do {
        out += static_cast<char>((value & 0x7FU) | (value > 0x7FU ? 0x80U : 0U));
        value >>= 7;
    } while (value != 0);
    return out;
}

std::string number(int field, std::uint64_t value) { return varint(std::uint64_t(field) << 3) + varint(value); }

std::string bytes(int field, const std::string& data)
{
    return varint((std::uint64_t(field) << 3) | 2U) + varint(data.size()) + data;
}

std::string ints(const std::string& name, const std::vector<std::int64_t>& values)
{
    std::string attribute = bytes(1, name) + number(20, 7);
    for (const std::int64_t value : values)
        attribute += number(8, std::uint64_t(value));
    return bytes(5, attribute);
}

std::string intAttribute(const std::string& name, std::int64_t value)
{
    return bytes(5, bytes(1, name) + number(20, 2) + number(3, std::uint64_t(value)));
}

std::string stringAttribute(const std::string& name, const std::string& value)
{
    return bytes(5, bytes(1, name) + number(20, 3) + bytes(4, value));
}

// A float tensor initialiser; values only when given.
std::string floats(const std::string& name, const std::vector<std::int64_t>& dims, const std::vector<float>& values)
{
    std::string tensor;
    for (const std::int64_t dim : dims)
        tensor += number(1, std::uint64_t(dim));
    tensor += number(2, 1) + bytes(8, name);
    if (!values.empty())
        tensor += bytes(9, std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float)));
    return bytes(5, tensor);
}

// A float image value [1, channels, free, free].
std::string image(int field, const std::string& name, int channels)
{
    const std::string dims = bytes(1, number(1, 1)) + bytes(1, number(1, std::uint64_t(channels)))
        + bytes(1, bytes(2, "h")) + bytes(1, bytes(2, "w"));
    return bytes(field, bytes(1, name) + bytes(2, bytes(1, number(1, 1) + bytes(2, dims))));
}

std::string node(const std::string& op,
    const std::vector<std::string>& inputs,
    const std::string& attributes,
    const std::string& output = "output")
{
    std::string out;
    for (const std::string& input : inputs)
        out += bytes(1, input);
    return bytes(1, out + bytes(2, output) + bytes(4, op) + attributes);
}

// A model of one node from "input" (3 channels) to "output".
std::string model(const std::string& nodes, const std::string& initializers)
{
    const std::string graph = nodes + initializers + image(11, "input", 3) + image(12, "output", 3);
    return number(1, 7) + bytes(7, graph) + bytes(8, number(2, 13));
}

std::vector<float> weights(std::size_t count) { return std::vector<float>(count, 0.125F); }

// Reads, lowers and plans the model for a 16 x 16 input, as the engine does.
void buildPlan(const std::string& file)
{
    const OnnxGraphData graph = OnnxGraph::readGraph(file);
    const DnnlProgram program = DnnlProgram::lower(graph);
    const dnnl::engine engine(dnnl::engine::kind::cpu, 0);
    DnnlWeightCache cache;
    const DnnlPlan plan(program, { { 1, 3, 16, 16 } }, engine, cache);
}

} // namespace

TEST(HostileModel, OverflowingSizesAreRefused)
{
    constexpr std::int64_t huge = 0x7FFFFFFF;
    const std::string conv3x3 = floats("W", { 3, 3, 3, 3 }, weights(81));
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
            ADD_FAILURE() << "the model was planned";
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.message));
        } catch (const DnnlProgram::Unsupported& error) {
            ADD_FAILURE() << "left to the other engine: " << error.what();
        }
    }
}
