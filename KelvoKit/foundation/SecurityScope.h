// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/Url.h"

// Access to a user-chosen item that a bookmark resolved to. Programs here run
// without a sandbox, so access is always granted; callers still start access
// before using the URL and stop it after, in pairs, so that the code reads
// the same wherever a grant is needed.
namespace SecurityScope
{

// Always true.
bool startAccessingSecurityScopedResource(const Url& url);
void stopAccessingSecurityScopedResource(const Url& url);

// Starts not yet matched by a stop, over the whole process.
int outstandingAccessCount();

} // namespace SecurityScope
