// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/url/Url.h"

// Where a URL lies. The folder relations compare URLs as values (the same
// text: a folder URL with and without its trailing "/" differ); isChildOf
// compares canonical paths. Whether a URL lies in the program's own
// container is UrlExt::isInsideAppContainer (UrlSandbox.h). Any thread.
namespace UrlExt
{

// The path lies inside the top-level "/Applications" folder:
// "/Applications/Tool.app" does, "/Applications" itself does not.
bool isInsideApplications(const Url& url);
// Both URLs without their last component are equal.
bool isInSameFolderWithFile(const Url& url, const Url& targetURL);
// The URL without its last component equals targetFolderURL, which must
// therefore be written as a folder URL (with its trailing "/").
bool isInFolder(const Url& url, const Url& targetFolderURL);
// targetFileURL without its last component equals the URL.
bool isContainFile(const Url& url, const Url& targetFileURL);
// The URL lies strictly below parent, both made canonical; a URL is not a
// child of itself.
bool isChildOf(const Url& url, const Url& parent);
// The file URL with "." and ".." removed and symbolic links resolved (as far
// as the path exists); any other URL unchanged. A folder URL stays one.
Url canonicalize(const Url& url);

} // namespace UrlExt
