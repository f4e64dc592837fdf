// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

#include <QString>

// Removal of the staging items our own writers keep beside their destination
// while they work, once a killed process has left them behind:
//   ".lumvane-<10 letters or digits>.part"  a result being written (results)
//   ".placing-<6 letters or digits>"        a file copied across file systems
//                                           before it is placed (FilePlacement)
//   ".unzip-<6 letters or digits>/"         an archive being unpacked (models)
//   ".<key>.unzip-<6 letters or digits>/"   a model being installed (models)
//   ".<name>.mlmodelc-<6 letters or digits>/" a model being compiled (models)
//   ".download-<1 to 16 hex digits>.part"   a file being downloaded (models,
//                                           downloads)
//   ".<name>.<10 letters or digits>.part"   an update being checked (downloads)
// Only items with exactly these names and of the right kind (a regular file
// or a folder; never a link) are touched, and only once nothing in them has
// changed for olderThan, so a write still at work in another process is left
// alone. Links are never followed: a folder is removed with the links in it,
// not what they point to. Failures are skipped quietly. Any thread.
namespace StagingCleanup
{

// Far beyond the length of any one write or unpacking.
inline constexpr std::chrono::seconds staleAfter = std::chrono::hours(1);

// Removes abandoned result and placing files from folder (an output folder,
// or a folder results are placed in). Returns how many items went.
int sweepOutputFolder(const QString& folder, std::chrono::seconds olderThan = staleAfter);

// Removes abandoned unpacking, installing and compiling folders and download
// files from the models folder. Returns how many items went.
int sweepModelsFolder(const QString& folder, std::chrono::seconds olderThan = staleAfter);

// Removes abandoned download and update files from the folder updates are
// downloaded to. Returns how many items went.
int sweepDownloadsFolder(const QString& folder, std::chrono::seconds olderThan = staleAfter);

} // namespace StagingCleanup
