// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "inference/OnnxGraphData.h"

// The oneDNN engine's form of an ONNX graph, independent of the input size:
// a list of operations over numbered 4-D NCHW float values, with constant
// multiplications, BatchNormalization, residual additions and activations
// already folded into the convolutions that produce them. DnnlPlan turns it
// into primitives for one input size.

enum class DnnlActivation { none, relu, leakyRelu, sigmoid, prelu };

enum class DnnlAutoPad { explicitPads, sameUpper, sameLower };

// A value times a constant.
struct DnnlTerm {
    int value = -1;
    float scale = 1.0F;
};

// Convolution (or transposed convolution) with everything folded in:
// output = activation(conv(input) + bias + sum of addends).
struct DnnlConv {
    int input = -1;
    bool transposed = false;
    int group = 1;
    int inChannels = 0;
    int outChannels = 0;
    std::array<int, 2> kernel {};
    std::array<int, 2> stride { 1, 1 };
    std::array<int, 2> dilation { 1, 1 };
    std::array<int, 2> outputPadding { 0, 0 };
    std::array<int, 4> pads {}; // top, left, bottom, right
    DnnlAutoPad autoPad = DnnlAutoPad::explicitPads;
    // ONNX layouts: [O, I/group, kh, kw], transposed [I, O/group, kh, kw].
    std::vector<float> weights;
    std::vector<float> bias; // outChannels values
    std::vector<DnnlTerm> addends;
    DnnlActivation activation = DnnlActivation::none;
    float alpha = 0.0F; // the negative slope of leakyRelu
};

// output = input * scale + shift, each of one value or one per channel.
struct DnnlAffine {
    int input = -1;
    std::vector<float> scale;
    std::vector<float> shift;
};

struct DnnlActivationOp {
    int input = -1;
    DnnlActivation kind = DnnlActivation::relu;
    float alpha = 0.0F;
    std::vector<float> slopes; // prelu: one per channel
};

struct DnnlSum {
    std::vector<DnnlTerm> terms;
};

struct DnnlConcat {
    std::vector<int> inputs;
};

struct DnnlMaxPool {
    int input = -1;
    std::array<int, 2> kernel {};
    std::array<int, 2> stride { 1, 1 };
    std::array<int, 4> pads {};
    DnnlAutoPad autoPad = DnnlAutoPad::explicitPads;
};

// Nearest-neighbour enlargement by whole factors.
struct DnnlResize {
    int input = -1;
    int scaleY = 1;
    int scaleX = 1;
};

struct DnnlDepthToSpace {
    int input = -1;
    int block = 1;
    bool columnRowDepth = false; // CRD mode; DCR otherwise
};

struct DnnlOp {
    std::variant<DnnlConv, DnnlAffine, DnnlActivationOp, DnnlSum, DnnlConcat, DnnlMaxPool, DnnlResize, DnnlDepthToSpace>
        kind;
    int output = -1;
};

struct DnnlValue {
    std::string name;
    int channels = 0;
};

class DnnlProgram final
{
public:
    // Why a graph cannot run on this engine.
    class Unsupported : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // Lowers a graph; throws Unsupported naming the first operator, attribute
    // or layout this engine does not handle.
    static DnnlProgram lower(const OnnxGraphData& graph);

    std::vector<DnnlValue> values;
    std::vector<DnnlOp> ops; // in an order that computes every input first
    std::vector<int> inputs; // one value per signature input, in order
    std::vector<int> outputs; // one value per signature output, in order
};
