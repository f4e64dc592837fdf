// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "foundation/files/FileAttributes.h"
#include "foundation/url/Url.h"

// Facts about the item a file URL names, read from the file system at each
// call. A URL that is not a file URL names no item. Failures give a neutral
// result; where noted, one diagnostic line is printed as well. Any thread.
namespace UrlExt
{

// An item (file or folder) exists at the path; a link counts by its target.
bool isFileExist(const Url& url);
// An item exists at the path and is a folder; a link counts by its target.
bool isDirectory(const Url& url);
// The item itself is a folder: a link to a folder is not one. False when the
// item cannot be examined.
bool isDirectoryV2(const Url& url);
// The URL names a folder whose entries, ".DS_Store" not counted, are none.
// A folder that cannot be listed prints the error and gives false.
bool isDirectoryEmpty(const Url& url);

// The item's attributes (a link's own). None, with the line
// "FileAttribute error: " and the full error description printed, when they
// cannot be read.
std::optional<FileAttributes> attributes(const Url& url);
// The size attribute; 0 when the attributes cannot be read.
qint64 fileSize(const Url& url);
// fileSize as people read file sizes ("2 KB").
QString fileSizeString(const Url& url);
// The creation date; none when unreadable or not kept by the file system.
std::optional<QDateTime> creationDate(const Url& url);

// The number of entries of the folder (hidden ones included); 0, with the
// error printed, when it cannot be listed.
int filesCount(const Url& url);
// The number of entries whose path extension equals pathExtension exactly
// (case-sensitive, no leading "."); 0, with the error printed, when the
// folder cannot be listed.
int filesCount(const Url& url, const QString& pathExtension);

} // namespace UrlExt
