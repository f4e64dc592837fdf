// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QString>

#include "inference/Tensor.h"

// The tiny models tools/make_test_models.py writes into the build tree, and
// the reference cases that come with them.
namespace TestModels
{

// The absolute path of a generated file, e.g. "sr_free_x4.mlmodel".
QString path(const QString& fileName);

// Copies a generated model into modelsDir as "<key>.mlmodel"; returns the copy's path.
QString install(const QString& fileName, const QString& modelsDir, const QString& key);

// Compiles a generated model into the compiled folder at compiledPath (which
// must not exist), as the catalogue does; returns compiledPath.
QString compile(const QString& fileName, const QString& compiledPath);

// Reads a little-endian float32 file holding a tensor of the given shape.
Tensor readTensor(const QString& filePath, const std::vector<int>& shape);

// The largest absolute difference of two tensors of the same shape.
float maxDifference(const Tensor& a, const Tensor& b);

} // namespace TestModels
