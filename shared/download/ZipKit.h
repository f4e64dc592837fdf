// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QString>

// Unpacking of ZIP archives: the shipped model and downloaded model archives.
namespace ZipKit
{

// Bounds on what one model archive may unpack to, far above any model's
// (the largest is a few hundred megabytes in one or two files), so that a
// small hostile archive cannot fill the disk: the sizes its entries declare
// add up to at most 1 GiB, and it holds at most 1000 entries.
inline constexpr std::uint64_t maxUnpackedBytes = std::uint64_t(1) << 30;
inline constexpr std::int64_t maxEntryCount = 1000;

// Unpacks the archive into destinationDir (created when missing), with every
// entry's CRC-32 checked. Entries land beside what is already there; a file of
// the same name is replaced.
//
// Guard: an archive beyond the bounds above, an entry with an absolute path
// or a ".." component, a link whose target is absolute or climbs with "..",
// and any entry that is not a file, folder or link make the whole archive
// fail before anything is written; an entry that unpacks to more than it
// declared fails it while unpacking. Entries are unpacked into a
// staging folder inside destinationDir first and moved into place only when
// all of them are complete and checked, so a refused or damaged archive
// changes nothing. Throws AppError with a message naming the archive or the
// entry.
void unzipItem(const QString& archivePath, const QString& destinationDir);

} // namespace ZipKit
