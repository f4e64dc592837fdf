// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>

#include "foundation/url/Url.h"

// Acting on the item a URL names: opening it, showing it in the file manager,
// keeping its bookmark. All go through the DesktopOpener seam, on the main
// thread. Items are handed on as local-file URLs, so names with blanks or
// other characters need no care from callers. A request the desktop refuses
// returns false and prints one diagnostic line.
namespace UrlExt
{

// Opens the item with its default application. Starts no access: callers
// that open an item outside the container restore access first.
bool useSystemAppOpen(const Url& url);
// Shows the item selected in a file manager window.
bool showInFinder(const Url& url);
// Opens a file manager window on the folder. Any folder the user can reach
// opens, bookmarked or not; false, with the printed line, when the URL names
// no folder or the desktop refuses.
bool openFolderInFinder(const Url& url);
// Shows the files in the file manager, one window for each folder that holds
// any (DesktopOpener::showItems). The file manager opens the files' folder
// itself, so the folder is opened on its own only when files is empty or
// holds an item of another folder.
bool openFolderInFinderAndSelectFiles(const Url& url, const QList<Url>& files);

// Stores the bookmark of the URL itself.
bool bookmark(const Url& url);
// The URL through which the item can be reached: itself inside the
// program's container, else the one its bookmark resolves to. None when it
// cannot be reached; the user is then told with an alert posted to the main
// queue, and this returns without waiting for it.
std::optional<Url> bookmarkRestore(const Url& url);

} // namespace UrlExt
