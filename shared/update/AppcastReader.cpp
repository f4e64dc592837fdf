// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/AppcastReader.h"

#include <QNetworkRequest>

#include "download/SecureAddress.h"
#include "foundation/net/HttpSession.h"
#include "update/Appcast.h"
#include "update/AppcastError.h"

namespace AppcastReader
{

// Requests the feed past any cache and turns the HTTP result into exactly one completion call: the
// parsed items, or an empty list with an AppcastError. The tests run from the most specific
// failure to the least. An oversized reply also carries a transport error text, so tooLarge has to
// be looked at first or it would be reported as unreachable.
std::shared_ptr<HttpDataTask> read(
    const Url& feed, Completion completion, std::chrono::milliseconds timeout, ReplyBounds::Limits limits)
{
    QNetworkRequest request(feed.toQUrl());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    auto done = [completion = std::move(completion)](const HttpGetResult& result) {
        if (result.tooLarge)
            return completion({}, std::make_exception_ptr(AppcastError::malformed(*result.transportError)));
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
        // Called outside the try block, so an AppcastError thrown by the completion itself is not
        // caught and reported a second time.
        completion(items, nullptr);
    };
    return HttpSession::get(request, timeout, std::move(done), { &SecureAddress::isAccepted, limits });
}

} // namespace AppcastReader
