// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <utility>

#include <QString>

#include "foundation/url/Url.h"

// Bookmarks of user-chosen files and folders, one per URL text, kept in the
// program's own settings so that a later run finds the item again.
//
// An entry's key is the MD5 digest of the URL's absolute string (UTF-8), as
// 32 lower-case hex digits; keys are exact, so a folder asked for without
// its trailing "/" has no entry. The value is the bookmark data: the item's
// path and identity (see FileIdentity). Entries are never removed.
//
// Resolving gives the path when the item is still there; reports "stale"
// when another item has taken its place or the item was renamed within its
// folder (then a fresh bookmark is stored under the key of the URL it
// resolved to); gives nothing when the item is gone.
//
// The store only keeps and resolves: callers that use the item start and
// stop access on the URL they got back (UrlExt::startAccessingSecurityScopedResource). No operation throws,
// prints or shows anything; any thread may call them, and nothing is cached.
class BookmarkManager
{
public:
    // The one store of the process, made on first use.
    static BookmarkManager& shared();

    BookmarkManager() = default;
    virtual ~BookmarkManager() = default;
    BookmarkManager(const BookmarkManager&) = delete;
    BookmarkManager& operator=(const BookmarkManager&) = delete;

    // Stores a bookmark of url under the key of its absolute string; false,
    // with nothing stored, when the item does not exist or url is no file URL.
    virtual bool bookmarkUrl(const Url& url);
    // The URL the entry under the key of the text (exactly as given)
    // resolves to; none when there is no entry or it does not resolve.
    virtual std::optional<Url> restoreURL(const QString& url);
    // url itself when it lies inside the program's own container; otherwise
    // restoreURL(url.absoluteString()).
    virtual std::optional<Url> restoreURLObj(const Url& url);
    // (url, false) inside the program's own container, without reading the
    // settings; otherwise the resolved URL and whether the bookmark was stale,
    // or (none, false).
    virtual std::pair<std::optional<Url>, bool> restoreURL(const Url& url);
    // The resolved URL only when its bookmark was stale and has just been
    // refreshed; none otherwise.
    virtual std::optional<Url> restoreURLIfStale(const Url& url);

private:
    std::pair<std::optional<Url>, bool> resolve(const QString& text);
};
