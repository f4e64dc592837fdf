// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "inference/ModelOutcome.h"

class Bundle;

// The super-resolution model that ships with the program as the resource
// "RealESRGAN_x4plus.mlmodel.zip" and is unpacked and compiled into the
// models folder at every start at which its compiled folder is missing.
namespace ShippedModel
{

// "RealESRGAN_x4plus"
QString key();

// Installs the shipped model from bundle's resources into modelsDir unless
// "RealESRGAN_x4plus.mlmodelc" is already there. First removes the staging
// folders that an unpacking or compiling killed at an earlier start left in
// modelsDir (StagingCleanup::sweepModelsFolder). Logs each step:
//   compiled folder present    "System embed ai model exist. Skip init" (info)
//   otherwise                  "System embed AI model not exist. Start init" (info)
//   no archive                 "Embed RealESRGAN_x4plus not exist.Please reinstall app" (info)
//   unpack fails               its message (error), reported
//   compilation                see ModelCompiler::compileModel
//   no compiled folder after   "Init system model fail" (info), reported
//   done                       "Init system model finished" (info), then a
//                              "__MACOSX" folder in modelsDir is removed
// Returns success when the compiled folder is in place at the end, else the
// failure's message for the model's record. The whole install holds the
// models folder's ModelInstallLock, so when both programs start at once the
// second waits for the first and then skips. Runs on the calling thread.
ModelOutcome install(const Bundle& bundle, const QString& modelsDir);

} // namespace ShippedModel
