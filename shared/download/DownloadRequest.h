// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QMap>
#include <QString>

#include "foundation/url/Url.h"

// What one download run fetches and how: its files in order, and the rules
// for all of them (each file may override the cache policy and the time-out,
// and add header fields). A value, built with chained setters:
//
//   DownloadRequest(address, path).expectsPreciseProgress(true).timeoutInterval(60)
class DownloadRequest final
{
public:
    // How an existing local copy is treated.
    enum class CachePolicy {
        // Always download; the local copy is ignored.
        reloadIgnoringLocalCacheData,
        // Ask with "If-Modified-Since" = the local file's modification date; a
        // not-modified answer (304) leaves the local copy in place.
        returnCacheDataIfUnmodifiedElseLoad,
        // In the probe phase an existing local file counts as current and is
        // not fetched. Without a probe phase the item is downloaded.
        returnCacheDataElseLoad,
    };

    // Header fields by name; names are compared ignoring case when merged.
    using Headers = QMap<QString, QString>;

    // One file to fetch.
    struct Item {
        Url url;
        // The local file path the download ends up at; its folder must exist.
        QString destination;
        // Overrides the request's policy when set.
        std::optional<CachePolicy> cachePolicy;
        // Overrides the request's time-out (seconds) when set.
        std::optional<double> timeoutInterval;
        // Extra fields for this item; on a name the request's headers also
        // carry, the item's value wins.
        Headers requestHeaders;
    };

    // The time-out of a request that sets none, in seconds.
    static constexpr double defaultTimeoutInterval = 60;

    // No files yet; add them with addItem().
    DownloadRequest() = default;
    // One file: url fetched to destination, without overrides.
    DownloadRequest(const Url& url, const QString& destination);
    // The files in order.
    explicit DownloadRequest(QList<Item> items);

    const QList<Item>& items() const { return m_items; }
    // Appends a file; the run fetches files in the order they were added.
    DownloadRequest& addItem(const Item& item);
    // Appends url fetched to destination, without overrides.
    DownloadRequest& addItem(const Url& url, const QString& destination);

    // Whether every item is first probed with a HEAD request, for the exact
    // total and to skip items whose local copy is current. Default false.
    bool expectsPreciseProgress() const { return m_expectsPreciseProgress; }
    DownloadRequest& expectsPreciseProgress(bool value);

    // The policy of items without their own. Default: always download.
    CachePolicy cachePolicy() const { return m_cachePolicy; }
    DownloadRequest& cachePolicy(CachePolicy value);

    // The longest time without data moving, in seconds, for items without
    // their own; 0 or less means no limit. Default defaultTimeoutInterval.
    double timeoutInterval() const { return m_timeoutInterval; }
    DownloadRequest& timeoutInterval(double seconds);

    // Header fields sent with every request of the run.
    const Headers& requestHeaders() const { return m_requestHeaders; }
    DownloadRequest& requestHeaders(const Headers& value);

private:
    QList<Item> m_items;
    bool m_expectsPreciseProgress = false;
    CachePolicy m_cachePolicy = CachePolicy::reloadIgnoringLocalCacheData;
    double m_timeoutInterval = defaultTimeoutInterval;
    Headers m_requestHeaders;
};
