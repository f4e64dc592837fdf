// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "models/ModelDownloadEnd.h"

class ModelInstallGate;
struct RModel;

// The install of a downloaded model archive. Everything happens in a staging
// folder of the install's own in the models folder, ".<model key>.unzip-"
// and six letters or digits; the only things ever placed in the models
// folder are the compiled folders of the model's own files
// ("<name>.mlmodelc" for the names of ModelFiles::modelFileNames()), and
// only once all of them compiled. Whatever else the archive holds is never
// placed; the staging folder goes at the end, however the install ends.
namespace ModelInstall
{

// Makes the staging folder and moves model's archive (RModel::zipPath())
// into it, so the models folder is free for the model's next download at
// once. Returns the staging folder. Quick: main thread. Throws AppError,
// having removed the archive.
QString stage(const RModel& model);

// Unpacks the archive in staging, compiles each of the model's files there
// in compile order, logging "Success compile ai model <name>" (info) or the
// failure (error, also reported), and then, holding the models folder's
// ModelInstallLock, moves the compiled folders into the models folder in
// place of the model's earlier ones. Removes staging. Ends:
//   installed     every compiled folder of the model is in place;
//   failed        the archive cannot be unpacked, is refused, or holds none
//                 of the model's files (its message), or placing failed;
//   notInstalled  a file of the model is missing from the archive or does
//                 not compile (the first such message); nothing is placed;
//   cancelled     gate was stopped before placing began; checked between
//                 the steps, so a compilation under way finishes first.
// Runs on a worker thread: it may take seconds.
ModelDownloadEnd install(const RModel& model, const QString& staging, ModelInstallGate& gate);

} // namespace ModelInstall
