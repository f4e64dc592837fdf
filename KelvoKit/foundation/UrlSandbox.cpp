// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlSandbox.h"

#include <QFileInfo>

#include "foundation/KelvoApp.h"

namespace UrlExt
{

// Decides from the path text alone whether a file URL lies in the program's container, and answers
// a request for access by testing that the item exists and is readable. A start holds nothing, so
// a stop has nothing to release.
bool isInsideAppContainer(const Url& url)
{
    if (!url.isFileURL())
        return false;
    // Whole components are compared, in any order and at any depth, so "Database" does not count
    // as "Data".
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
    return info.exists() && info.isReadable();
}

void stopAccessingSecurityScopedResource(const Url&) { }

} // namespace UrlExt
