// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/DownloadRequest.h"

#include <utility>

// Collects the items and run-wide settings of a download, with setters that return the request
// itself so calls can be chained. Nothing is checked or fetched here; the values are only stored.
DownloadRequest::DownloadRequest(const Url& url, const QString& destination) { addItem(url, destination); }

DownloadRequest::DownloadRequest(QList<Item> items)
    : m_items(std::move(items))
{
}

DownloadRequest& DownloadRequest::addItem(const Item& item)
{
    m_items.append(item);
    return *this;
}

DownloadRequest& DownloadRequest::addItem(const Url& url, const QString& destination)
{
    // The empty overrides make the item follow the request's policy and time-out, including values
    // set after it was added.
    return addItem(Item { url, destination, std::nullopt, std::nullopt, {} });
}

DownloadRequest& DownloadRequest::expectsPreciseProgress(bool value)
{
    m_expectsPreciseProgress = value;
    return *this;
}

DownloadRequest& DownloadRequest::cachePolicy(CachePolicy value)
{
    m_cachePolicy = value;
    return *this;
}

DownloadRequest& DownloadRequest::timeoutInterval(double seconds)
{
    m_timeoutInterval = seconds;
    return *this;
}

DownloadRequest& DownloadRequest::requestHeaders(const Headers& value)
{
    m_requestHeaders = value;
    return *this;
}
