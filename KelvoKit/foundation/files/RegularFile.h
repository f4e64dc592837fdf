// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFile;

// Opening files that are read whole or in part by the program's own readers
// (image and media headers, image data).
namespace RegularFile
{

// Opens the item at path read-only into file when it is a regular file
// (a link to one counts). Anything else (a folder, a named pipe, a device,
// a socket) is refused without waiting: the item is opened without blocking
// and its kind checked on the open handle, so the check and the reads see
// the same item. False when the item is refused, missing or unreadable.
// Any thread.
bool openForReading(QFile& file, const QString& path);

} // namespace RegularFile
