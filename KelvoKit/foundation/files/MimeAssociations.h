// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// How the desktop ranks the applications of a file type, by the freedesktop
// association rules GIO and the file managers built on it follow: the added
// associations of each "mimeapps.list" (the user's configuration folder,
// the system's, then each applications folder) and the MimeType= lines
// cached in each applications folder's "mimeinfo.cache", folder by folder in
// that order, less the removed associations; an entry of a folder is
// shadowed by one of the same id in a folder before it. With no default
// chosen for the type, the first application is its default opener.
// Reads the folders from the environment at each call; any thread.
namespace MimeAssociations
{

// The desktop file ids ("<id>.desktop") of the installed applications that
// open the type (its aliases count as the type), in the desktop's order,
// leaving out the excluded ids. Installed: the entry is found in an
// applications folder, is not hidden, and its program is there.
QStringList handlers(const QString& mimeType, const QStringList& excluded);

// The canonical name of a MIME type (an alias gives the type it stands for).
QString canonicalType(const QString& mimeType);

} // namespace MimeAssociations
