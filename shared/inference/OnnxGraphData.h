// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "inference/ModelSignature.h"

// A constant tensor of an ONNX graph (an initialiser or a Constant node's
// value). Values are kept as float32 whatever the stored type; dataType is
// ONNX's element type code (1 float, 7 int64), and a tensor of any other
// type or kept outside the file has no values.
struct OnnxTensor {
    std::vector<std::int64_t> dims;
    int dataType = 0;
    std::vector<float> values;

    // The element count the dims describe (1 for a scalar); -1 when a dim is
    // negative or the count does not fit in 64 bits.
    std::int64_t declaredCount() const
    {
        std::int64_t count = 1;
        for (const std::int64_t dim : dims) {
            if (dim < 0 || __builtin_mul_overflow(count, dim, &count))
                return -1;
        }
        return count;
    }
    bool isComplete() const { return static_cast<std::int64_t>(values.size()) == declaredCount(); }
};

// One attribute of a node; only the member its kind uses is set.
struct OnnxAttribute {
    std::int64_t i = 0;
    float f = 0.0F;
    std::string s;
    std::vector<std::int64_t> ints;
    std::vector<float> floats;
    std::vector<OnnxTensor> tensor; // one element for a tensor attribute
};

struct OnnxNode {
    std::string opType;
    std::string domain;
    std::string name;
    std::vector<std::string> inputs; // an empty name is an omitted optional input
    std::vector<std::string> outputs;
    std::map<std::string, OnnxAttribute> attributes;
};

// The whole graph of an ONNX model: its nodes in file order, its
// initialisers by name, its declared inputs and outputs, and the operator
// set version of the default domain.
struct OnnxGraphData {
    std::vector<OnnxNode> nodes;
    std::map<std::string, OnnxTensor> initializers;
    ModelSignature signature;
    std::int64_t opsetVersion = 0;
};
