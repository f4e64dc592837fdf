// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <utility>

#include <QString>

#include "foundation/Url.h"

// Remembers items the user chose, one entry per URL text in the program's
// settings, under the MD5 digest of the text (32 lower-case hex digits).
// Without a sandbox a bookmark is the location itself: it resolves while the
// item is there and is never stale. Only stores and resolves; callers start
// and stop access themselves. Any thread.
class BookmarkManager
{
public:
    static BookmarkManager& shared();
    virtual ~BookmarkManager() = default;

    // Stores the bookmark of url under the key of its absolute text; false
    // (nothing stored) when the item does not exist.
    virtual bool bookmarkUrl(const Url& url);
    // The item stored under the key of the text exactly as given; none when
    // nothing is stored or the item is gone.
    virtual std::optional<Url> restoreURL(const QString& url);
    // url itself (not stale) inside the program's container; otherwise the
    // stored item and whether its bookmark was stale.
    virtual std::pair<std::optional<Url>, bool> restoreURL(const Url& url);

    // The settings key of a URL text.
    static QString bookmarkKey(const QString& urlText);

protected:
    BookmarkManager() = default;
};
