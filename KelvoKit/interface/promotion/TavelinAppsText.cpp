// SPDX-License-Identifier: GPL-3.0-or-later
#include "TavelinAppsText.h"

#include <atomic>
#include <mutex>

#include <QHash>

#include "foundation/system/Bundle.h"
#include "foundation/text/LibraryBundle.h"

namespace
{

// Resolves the panel's texts, caching those of the library and asking the main bundle anew each
// time. The named functions all go through text(), whose mutex guards the cache; this counter is
// atomic because lookupCount reads it without that mutex.
std::atomic<int> g_lookups { 0 };

} // namespace

namespace TavelinAppsText
{

QString text(const QString& key)
{
    static std::mutex mutex;
    static QHash<QString, QString> resolved;
    // Held through the lookup, so concurrent first uses make one.
    const std::lock_guard lock(mutex);
    const auto found = resolved.constFind(key);
    if (found != resolved.constEnd())
        return *found;
    ++g_lookups;
    // Runs with the mutex held, and std::mutex is not recursive, so this lookup must never lead
    // back into text().
    QString value = libraryBundle().localizedString(key);
    resolved.insert(key, value);
    return value;
}

QString maTextTavelinApps() { return text(QStringLiteral("maTextTavelinApps")); }
QString maTextDearUsers() { return text(QStringLiteral("maTextDearUsers")); }
QString maTextMyPrinciple() { return text(QStringLiteral("maTextMyPrinciple")); }
QString maTextConnectMeOnTwitter() { return text(QStringLiteral("maTextConnectMeOnTwitter")); }
QString maTextDownload() { return text(QStringLiteral("maTextDownload")); }
QString maTextLetMeSee() { return text(QStringLiteral("maTextLetMeSee")); }

QString mainBundleFormat(const QString& key, const QString& argument)
{
    // Replaces every "%@" in the resolved text: "%@:" with "Hello" becomes "Hello:". A translation
    // without the placeholder loses the argument.
    return mainBundleText(key).replace(QStringLiteral("%@"), argument);
}

QString mainBundleText(const QString& key) { return Bundle::main().localizedString(key); }

int lookupCount() { return g_lookups.load(); }

} // namespace TavelinAppsText
