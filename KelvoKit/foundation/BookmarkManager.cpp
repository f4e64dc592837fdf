// SPDX-License-Identifier: GPL-3.0-or-later
#include "BookmarkManager.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include "foundation/SettingsStore.h"
#include "foundation/UrlSandbox.h"

// Keeps file URLs as text in the settings and turns a stored text back into a URL while its item
// is still there. Storing and restoring both derive the key through bookmarkKey(), so a lookup
// needs exactly the text that was stored. The URL overload answers for container items without a
// lookup and hands the rest to the text overload.
BookmarkManager& BookmarkManager::shared()
{
    static BookmarkManager instance;
    return instance;
}

QString BookmarkManager::bookmarkKey(const QString& urlText)
{
    return QString::fromLatin1(QCryptographicHash::hash(urlText.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool BookmarkManager::bookmarkUrl(const Url& url)
{
    if (!url.isFileURL() || !QFileInfo::exists(url.path()))
        return false;
    SettingsStore::standard().setRawValue(bookmarkKey(url.absoluteString()), url.absoluteString().toUtf8());
    return true;
}

std::optional<Url> BookmarkManager::restoreURL(const QString& url)
{
    const QVariant data = SettingsStore::standard().rawValue(bookmarkKey(url));
    if (!data.isValid())
        return std::nullopt;
    const Url resolved = Url::fromString(QString::fromUtf8(data.toByteArray()));
    // Checked again here because the item may have gone since it was stored; the entry itself
    // stays in the settings.
    if (!resolved.isFileURL() || !QFileInfo::exists(resolved.path()))
        return std::nullopt;
    return resolved;
}

std::pair<std::optional<Url>, bool> BookmarkManager::restoreURL(const Url& url)
{
    if (UrlExt::isInsideAppContainer(url))
        return { url, false };
    return { restoreURL(url.absoluteString()), false };
}
