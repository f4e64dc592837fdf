// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlOpening.h"

#include <algorithm>

#include <QFileInfo>

#include "foundation/files/BookmarkManager.h"
#include "foundation/system/DesktopOpener.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/text/MText.h"
#include "foundation/files/MacOSKit.h"
#include "foundation/files/UrlSandbox.h"

namespace
{

// Turns requests about a URL's item into calls on the desktop opener and the bookmark store. The
// opening and showing functions pass their outcome through one helper, which prints on refusal and
// hands the same bool back. The bookmark functions bypass it, and a failed restore posts an alert
// instead.
bool reportFailure(bool handedOn, const QString& what, const Url& url)
{
    if (!handedOn)
        DiagnosticPrint::line(what + QStringLiteral(" failed: ") + url.absoluteString());
    return handedOn;
}

} // namespace

namespace UrlExt
{

bool useSystemAppOpen(const Url& url)
{
    return reportFailure(!url.isEmpty() && Desktop::opener()->openUrl(url.toQUrl()), QStringLiteral("Opening"), url);
}

bool showInFinder(const Url& url)
{
    return reportFailure(
        !url.isEmpty() && Desktop::opener()->showItems({ url.toQUrl() }), QStringLiteral("Showing"), url);
}

bool openFolderInFinder(const Url& url)
{
    if (!url.isFileURL() || !QFileInfo(url.path()).isDir())
        return reportFailure(false, QStringLiteral("Opening the folder (not a folder)"), url);
    return reportFailure(Desktop::opener()->showFolder(url.toQUrl()), QStringLiteral("Opening the folder"), url);
}

bool openFolderInFinderAndSelectFiles(const Url& url, const QList<Url>& files)
{
    const QString folder = url.path();
    // Folders are compared as path text, so the same folder reached through a link counts as
    // elsewhere and is opened as well.
    const bool filesElsewhere = std::any_of(
        files.begin(), files.end(), [&folder](const Url& f) { return f.deletingLastPathComponent().path() != folder; });
    bool handedOn = true;
    if (files.isEmpty() || filesElsewhere)
        handedOn = Desktop::opener()->openUrl(url.toQUrl());
    if (!files.isEmpty()) {
        QList<QUrl> items;
        for (const Url& file : files)
            items.append(file.toQUrl());
        // showItems stands first so that it runs even when opening the folder failed; the result
        // is true only when both succeeded.
        handedOn = Desktop::opener()->showItems(items) && handedOn;
    }
    return reportFailure(handedOn, QStringLiteral("Showing the files"), url);
}

bool bookmark(const Url& url) { return BookmarkManager::shared().bookmarkUrl(url); }

std::optional<Url> bookmarkRestore(const Url& url)
{
    // An item inside the container is returned as it is, without asking the bookmark store.
    if (isInsideAppContainer(url))
        return url;
    if (auto restored = BookmarkManager::shared().restoreURL(url.absoluteString()))
        return restored;
    MacOSKit::alert(QString(), MText::sysCantAccessFile() + QLatin1Char(' ') + url.absoluteString());
    return std::nullopt;
}

} // namespace UrlExt
