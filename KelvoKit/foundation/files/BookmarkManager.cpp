// SPDX-License-Identifier: GPL-3.0-or-later
#include "BookmarkManager.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/identity/Digests.h"
#include "foundation/files/FileIdentity.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/files/UrlSandbox.h"

namespace
{

// The key of a URL text: MD5 of its UTF-8 bytes in lower-case hex.
QString bookmarkKey(const QString& text)
{
    return StringExt::hashed(text, HashType::md5, HashOutputType::hex).value_or(QString());
}

// What one settings entry holds: the path to try first, and the identity that tells whether an
// item found there, or under another name in the same folder, is the one bookmarked.
struct Bookmark {
    QString path;
    FileIdentity identity;
};

QByteArray encode(const Bookmark& bookmark)
{
    // The numbers are written as decimal text because a JSON number handled as a double is exact
    // only up to 2^53: 9007199254740993 would become 9007199254740992.
    const QJsonObject object {
        { QStringLiteral("path"), bookmark.path },
        { QStringLiteral("device"), QString::number(bookmark.identity.device) },
        { QStringLiteral("inode"), QString::number(bookmark.identity.inode) },
        { QStringLiteral("birthTime"), QString::number(bookmark.identity.birthTimeNs) },
        { QStringLiteral("modificationTime"), QString::number(bookmark.identity.modificationTimeNs) },
        { QStringLiteral("directory"), bookmark.identity.isDirectory },
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Bookmark> decode(const QByteArray& data)
{
    // Data that is not JSON gives an empty object; its numbers then fail to parse and the check at
    // the end refuses it.
    const QJsonObject object = QJsonDocument::fromJson(data).object();
    Bookmark bookmark;
    bookmark.path = object.value(QStringLiteral("path")).toString();
    bool ok[4] = {};
    bookmark.identity.device = object.value(QStringLiteral("device")).toString().toULongLong(&ok[0]);
    bookmark.identity.inode = object.value(QStringLiteral("inode")).toString().toULongLong(&ok[1]);
    bookmark.identity.birthTimeNs = object.value(QStringLiteral("birthTime")).toString().toLongLong(&ok[2]);
    bookmark.identity.modificationTimeNs
        = object.value(QStringLiteral("modificationTime")).toString().toLongLong(&ok[3]);
    bookmark.identity.isDirectory = object.value(QStringLiteral("directory")).toBool();
    // A missing number reads as empty text, which does not parse, so it is refused like a
    // malformed one. A missing "directory" is let through as false.
    if (!bookmark.path.startsWith(QLatin1Char('/')) || !ok[0] || !ok[1] || !ok[2] || !ok[3])
        return std::nullopt;
    return bookmark;
}

// The item's new path when it was renamed within its folder.
std::optional<QString> findRenamed(const Bookmark& bookmark)
{
    const QFileInfo old(bookmark.path);
    const QDir folder = old.absoluteDir();
    if (!folder.exists())
        return std::nullopt;
    // Hidden entries are listed too, so that an item renamed to a name with a leading dot is still
    // found. The order does not matter, as identity decides and not the name.
    const QStringList names
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : names) {
        const QString candidate = folder.absoluteFilePath(name);
        const auto identity = FileIdentity::of(candidate);
        if (identity && identity->isSameItem(bookmark.identity))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

BookmarkManager& BookmarkManager::shared()
{
    static BookmarkManager instance;
    return instance;
}

bool BookmarkManager::bookmarkUrl(const Url& url)
{
    if (!url.isFileURL())
        return false;
    // Read while the item is at this path; resolve() later compares what it finds with this
    // identity.
    const auto identity = FileIdentity::of(url.path());
    if (!identity)
        return false;
    SettingsStore::standard().setRawValue(bookmarkKey(url.absoluteString()), encode({ url.path(), *identity }));
    return true;
}

std::optional<Url> BookmarkManager::restoreURL(const QString& url) { return resolve(url).first; }

std::optional<Url> BookmarkManager::restoreURLObj(const Url& url)
{
    // Container items need no bookmark, so url comes back as given, without a check that the item
    // exists.
    if (UrlExt::isInsideAppContainer(url))
        return url;
    return restoreURL(url.absoluteString());
}

std::pair<std::optional<Url>, bool> BookmarkManager::restoreURL(const Url& url)
{
    if (UrlExt::isInsideAppContainer(url))
        return { url, false };
    return resolve(url.absoluteString());
}

std::optional<Url> BookmarkManager::restoreURLIfStale(const Url& url)
{
    // By the time stale is reported, resolve() has already called bookmarkUrl() for the new URL.
    // Container items come back with false and so give none here.
    auto [resolved, stale] = restoreURL(url);
    return stale ? resolved : std::nullopt;
}

// Tries the stored path first and searches its folder only when nothing is there. An item moved to
// another folder is therefore not found, and something new at the old path wins over the renamed
// original.
std::pair<std::optional<Url>, bool> BookmarkManager::resolve(const QString& text)
{
    const QVariant stored = SettingsStore::standard().rawValue(bookmarkKey(text));
    if (!stored.isValid())
        return { std::nullopt, false };
    const auto bookmark = decode(stored.toByteArray());
    if (!bookmark)
        return { std::nullopt, false };

    QString path = bookmark->path;
    auto current = FileIdentity::of(path);
    bool stale = false;
    if (!current) {
        const auto renamed = findRenamed(*bookmark);
        if (!renamed)
            return { std::nullopt, false };
        path = *renamed;
        // Read again because the renamed item may have vanished since the search; the check below
        // then gives none.
        current = FileIdentity::of(path);
        stale = true;
    } else if (!current->isSameItem(bookmark->identity)) {
        // The path is taken by an item that does not match the stored identity. It is accepted as
        // the result, but the caller learns of the change.
        stale = true;
    }
    if (!current)
        return { std::nullopt, false };

    // The folder flag comes from the item there now, not from the bookmark, since a trailing "/"
    // is part of the URL text and so of its key.
    const Url resolved = Url::fileURLWithPath(path, current->isDirectory);
    // After a rename from a.txt to b.txt the fresh entry goes under the key of b.txt. The entry of
    // a.txt keeps its old path, so asking for a.txt searches the folder again.
    if (stale)
        bookmarkUrl(resolved);
    return { resolved, stale };
}
