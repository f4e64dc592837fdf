// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stop_token>

#include "models/ModelDownloadEnd.h"

struct RModel;

// The install of a downloaded model archive into the models folder. Runs on
// a worker thread: it unpacks, compiles and may take seconds.
namespace ModelInstall
{

// Unpacks model's archive (RModel::zipPath()) into the models folder, removes
// the archive and a "__MACOSX" folder the archive brought, then compiles the
// model's files in compile order (ModelFiles::modelFileNames()) through the
// catalogue's compile step, which logs and reports its own failures. Ends:
//   installed     every compiled folder of the model exists;
//   failed        unpacking or removing the archive threw (its message);
//   notInstalled  a compiled folder is missing (the first compile failure's
//                 message);
//   cancelled     stop was requested; checked between the steps, so a
//                 compilation under way finishes first.
// Any thread; model is a value of the caller.
ModelDownloadEnd install(const RModel& model, const std::stop_token& stop);

} // namespace ModelInstall
