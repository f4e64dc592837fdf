// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "foundation/url/Url.h"

// Sizes of folder trees. Any thread.
namespace FileManagerExt
{

// The total of the size attributes of every item below the folder, hidden
// ones included, in bytes: a folder counts with the size its own entry
// reports and its contents separately; links are not followed. 0 when the
// folder cannot be listed. An item that cannot be listed ends the walk with
// the error printed and the total so far returned; an item whose attributes
// cannot be read adds 0 (and prints its own line).
qint64 directorySize(const Url& folder);
// directorySize as people read file sizes ("2 KB").
QString directorySizeString(const Url& folder);

} // namespace FileManagerExt
