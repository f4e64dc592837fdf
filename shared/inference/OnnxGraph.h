// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "inference/ModelSignature.h"
#include "inference/OnnxGraphData.h"

// Reads ONNX model files. The reader walks the protobuf encoding with bounds
// checks on every length (ProtoReader), so a damaged or hostile file fails
// cleanly.
namespace OnnxGraph
{

// The graph's inputs (initialisers excluded) and outputs with their declared
// shapes, without loading its weights; unknown or symbolic dimensions are
// -1. Throws AppError when the bytes are not an ONNX model, the graph has no
// input or output, or an input is not float32.
ModelSignature readSignature(std::string_view bytes);

// The whole graph, weights included. Throws AppError like readSignature.
OnnxGraphData readGraph(std::string_view bytes);

} // namespace OnnxGraph
