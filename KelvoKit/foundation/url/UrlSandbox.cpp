// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlSandbox.h"

#include <atomic>

#include <QFileInfo>

#include "foundation/identity/KelvoApp.h"

namespace
{

// Judges container membership from the path's components alone, and counts granted file accesses
// in one atomic number shared by the whole process. A start raises the count only when it returns
// true, for a file URL that exists and can be read. Callers therefore owe one stop for each true,
// and none after a false.
std::atomic<int> g_outstandingAccess { 0 };

} // namespace

namespace UrlExt
{

bool isInsideAppContainer(const Url& url)
{
    if (!url.isFileURL())
        return false;
    const QStringList components = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& needed : { KelvoApp::bundleID(), QStringLiteral("Containers"), QStringLiteral("Data") }) {
        if (!components.contains(needed))
            return false;
    }
    return true;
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
