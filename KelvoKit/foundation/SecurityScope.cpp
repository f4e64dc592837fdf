// SPDX-License-Identifier: GPL-3.0-or-later
#include "SecurityScope.h"

#include <atomic>

namespace
{

// Counts accesses in one atomic for the whole process, raised by a start and lowered by a stop
// whatever the URL, so balanced callers bring it back to zero.
std::atomic<int> g_outstanding { 0 };

} // namespace

namespace SecurityScope
{

bool startAccessingSecurityScopedResource(const Url& /*url*/)
{
    ++g_outstanding;
    return true;
}

void stopAccessingSecurityScopedResource(const Url& /*url*/) { --g_outstanding; }

int outstandingAccessCount() { return g_outstanding.load(); }

} // namespace SecurityScope
