// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlPlaces.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace
{

// The path's components; an absolute path's first one is "/".
QStringList pathComponents(const QString& path)
{
    // Doubled and trailing slashes add no components: "/a//b/" gives "/", "a", "b".
    QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (path.startsWith(QLatin1Char('/')))
        components.prepend(QStringLiteral("/"));
    return components;
}

// The path with the symbolic links of its longest existing part resolved and
// the rest appended unchanged.
QString resolvingSymlinks(const QString& path)
{
    QString existing = path;
    QStringList rest;
    while (true) {
        // canonicalFilePath is empty for a path that does not exist, which drives the search
        // upward. With "/a/link" pointing to "/b", "/a/link/new/x" moves "x" and then "new" into
        // rest, and the result is "/b/new/x".
        const QString resolved = QFileInfo(existing).canonicalFilePath();
        if (!resolved.isEmpty()) {
            rest.prepend(resolved);
            return QDir::cleanPath(rest.join(QLatin1Char('/')));
        }
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        // No parent is left to try, so the path is returned as given. Otherwise each pass shortens
        // existing, which ends the loop.
        if (slash <= 0)
            return path;
        rest.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
    }
}

} // namespace

namespace UrlExt
{

bool isInsideApplications(const Url& url)
{
    if (!url.isFileURL())
        return false;
    const QStringList components = pathComponents(url.path());
    // The three components are "/", "Applications" and at least one name below it.
    return components.size() >= 3 && components[1] == QLatin1String("Applications");
}

bool isInSameFolderWithFile(const Url& url, const Url& targetURL)
{
    return url.deletingLastPathComponent() == targetURL.deletingLastPathComponent();
}

bool isInFolder(const Url& url, const Url& targetFolderURL)
{
    return url.deletingLastPathComponent() == targetFolderURL;
}

bool isContainFile(const Url& url, const Url& targetFileURL)
{
    return targetFileURL.deletingLastPathComponent() == url;
}

bool isChildOf(const Url& url, const Url& parent)
{
    const QStringList parentComponents = pathComponents(canonicalize(parent).path());
    const QStringList components = pathComponents(canonicalize(url).path());
    // Demands a strictly longer path and also keeps the index into components in range below.
    // Whole components are compared, so "/a/bc" is not below "/a/b".
    if (parentComponents.size() >= components.size())
        return false;
    for (qsizetype i = 0; i < parentComponents.size(); ++i) {
        if (parentComponents[i] != components[i])
            return false;
    }
    return true;
}

Url canonicalize(const Url& url)
{
    if (!url.isFileURL() || url.isEmpty())
        return url;
    // cleanPath runs first, so ".." is removed from the text before links are followed. The folder
    // flag is passed on because path() has dropped the slash that carried it.
    return Url::fileURLWithPath(resolvingSymlinks(QDir::cleanPath(url.path())), url.hasDirectoryPath());
}

} // namespace UrlExt
