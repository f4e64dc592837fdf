// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "inference/ModelSignature.h"

// The compiled model folder "<name>.mlmodelc": the ONNX graph "model.onnx"
// and "manifest.json" with the model's signature.
namespace CompiledModel
{

QString onnxPath(const QString& folder);
QString manifestPath(const QString& folder);

// Reads the manifest of a compiled folder; throws AppError when the folder or
// its manifest is missing or malformed.
ModelSignature readSignature(const QString& folder);
// Writes the manifest into folder; throws AppError on a write failure.
void writeManifest(const QString& folder, const ModelSignature& signature);

} // namespace CompiledModel
