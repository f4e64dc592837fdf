// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "inference/ModelOutcome.h"

class ModelInstallLock;

// Compilation of a model file "<key>.mlmodel" (an ONNX graph) into the
// compiled folder "<key>.mlmodelc" that the inference engine loads.
namespace ModelCompiler
{

// Loads the model once and runs it on a small probe input to prove it works,
// builds the compiled folder (the graph plus its manifest) in a temporary
// folder beside the destination and moves it to destinationPath, never over
// anything that exists there. The source is left in place. Throws AppError.
void compile(const QString& sourcePath, const QString& destinationPath);

// The catalogue's compile step for key in modelsDir: compiles
// "<key>.mlmodel" into "<key>.mlmodelc" and then removes the source. On
// success logs "Success compile ai model <key>" (info). A complete compiled
// folder that is already there (another program compiled the model first) is
// kept and counts as that success. On failure reports the message to the
// error reporter, logs it (error) and returns it; a source that cannot be
// removed is reported and logged the same way, but the outcome stays a
// success because the compiled model is in place. Holds the models folder's
// ModelInstallLock throughout, waiting for it when another process or thread
// has it. Runs on the calling thread; may take seconds for a large model.
ModelOutcome compileModel(const QString& key, const QString& modelsDir);
// The same for a caller that already holds the models folder's lock.
ModelOutcome compileModel(const QString& key, const QString& modelsDir, const ModelInstallLock& held);

} // namespace ModelCompiler
