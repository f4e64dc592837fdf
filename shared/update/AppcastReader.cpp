// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/AppcastReader.h"

#include <QNetworkRequest>

#include "foundation/net/HttpSession.h"
#include "update/Appcast.h"
#include "update/AppcastError.h"

namespace AppcastReader
{

std::shared_ptr<HttpDataTask> read(const Url& feed, Completion completion, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(feed.toQUrl());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return HttpSession::get(request, timeout, [completion = std::move(completion)](const HttpGetResult& result) {
        if (result.transportError)
            return completion({}, std::make_exception_ptr(AppcastError::unreachable(*result.transportError)));
        if (!result.isSuccess())
            return completion({}, std::make_exception_ptr(AppcastError::status(result.statusCode)));
        QList<AppcastItem> items;
        try {
            items = Appcast::parse(result.body);
        } catch (const AppcastError&) {
            return completion({}, std::current_exception());
        }
        completion(items, nullptr);
    });
}

} // namespace AppcastReader
