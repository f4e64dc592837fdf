// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "foundation/url/Url.h"

// Names and display texts derived from a URL's text. Nothing here touches
// the file system. Any thread.
namespace UrlExt
{

// The last path component.
QString fileName(const Url& url);
// The last path component without its extension ("a.b.png" gives "a.b").
QString fileNameNoExt(const Url& url);
// The last path component with percent escapes decoded once more; "" when
// that fails (a "%" that starts no valid escape, or bytes that are not UTF-8).
QString displayName(const Url& url);
// The absolute string for display: "file://" removed from a file URL,
// percent escapes kept, and a path below the user's home folder shortened to
// "~/..." without a trailing "/". The home folder itself, a folder whose name
// only begins like it ("/home/ann2" for "/home/ann") and any other place stay
// as they are.
QString friendlyFolderPath(const Url& url);
// The absolute string, with every "file://" removed from a file URL;
// percent escapes kept.
QString goFilePath(const Url& url);
// The same location with "_" and uid inserted before the path extension:
// the absolute string without its extension, "_", uid, "." and the extension
// ("cat.png" gives "cat_<uid>.png", "cat" gives "cat_<uid>.", a folder URL
// ".../dir/" gives ".../dir/_<uid>."); a compressed tar archive keeps its
// two extensions together ("a.tar.gz" gives "a_<uid>.tar.gz"). uid is
// inserted as it is: callers pass ids of lower-case letters and digits.
Url renameByAddUUID(const Url& url, const QString& uid);

} // namespace UrlExt
