// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Unpacking of ZIP archives: the shipped model and downloaded model archives.
namespace ZipKit
{

// Unpacks the archive into destinationDir (created when missing), with every
// entry's CRC-32 checked. Entries land beside what is already there; a file of
// the same name is replaced.
//
// Guard: an entry with an absolute path or a ".." component, a link whose
// target is absolute or climbs with "..", and any entry that is not a file,
// folder or link make the whole archive fail. Entries are unpacked into a
// staging folder inside destinationDir first and moved into place only when
// all of them are complete and checked, so a refused or damaged archive
// changes nothing. Throws AppError with a message naming the archive or the
// entry.
void unzipItem(const QString& archivePath, const QString& destinationDir);

} // namespace ZipKit
