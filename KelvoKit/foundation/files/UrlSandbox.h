// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/url/Url.h"

// Where a URL stands towards the program's own container, and access to
// items the user chose. There is no sandbox here: access is granted to any
// item that exists and can be read, and needs no release; callers still pair
// every start with a stop.
namespace UrlExt
{

// True when the path is the program's own data folder
// (KelvoApp::getAppContainerURL) or lies below it, compared on whole path
// components after resolving links.
bool isInsideAppContainer(const Url& url);

// Starts access to the item; false when it does not exist or cannot be read.
bool startAccessingSecurityScopedResource(const Url& url);
void stopAccessingSecurityScopedResource(const Url& url);
// Starts that succeeded and are not yet matched by a stop, over the whole
// process; callers keep them balanced.
int outstandingSecurityScopedAccessCount();

} // namespace UrlExt
