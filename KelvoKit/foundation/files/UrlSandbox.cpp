// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlSandbox.h"

#include <atomic>

#include <QDir>
#include <QFileInfo>

#include "foundation/identity/KelvoApp.h"
#include "foundation/url/UrlPlaces.h"

namespace
{

// Places URLs relative to the program's container and counts accesses in one process-wide atomic.
// A successful start adds one and a stop subtracts one whatever its URL, so a stop belongs only
// after a start that returned true.
std::atomic<int> g_outstandingAccess { 0 };

} // namespace

namespace UrlExt
{

bool isInsideAppContainer(const Url& url)
{
    if (!url.isFileURL())
        return false;
    const Url container = KelvoApp::getAppContainerURL();
    // The second test admits the container folder itself; cleanPath makes "/a/b/" equal "/a/b".
    return isChildOf(url, container)
        || QDir::cleanPath(canonicalize(url).path()) == QDir::cleanPath(canonicalize(container).path());
}

bool startAccessingSecurityScopedResource(const Url& url)
{
    if (!url.isFileURL())
        return false;
    const QFileInfo info(url.path());
    if (!info.exists() || !info.isReadable())
        return false;
    ++g_outstandingAccess;
    return true;
}

void stopAccessingSecurityScopedResource(const Url&) { --g_outstandingAccess; }

int outstandingSecurityScopedAccessCount() { return g_outstandingAccess.load(); }

} // namespace UrlExt
