// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QNetworkRequest>

#include "foundation/net/HttpDataTask.h"
#include "foundation/net/HttpGetResult.h"
#include "foundation/net/ReplyBounds.h"

// The library's URL-loading session: one network manager on the main thread
// for the short lookups of the library (store version, public address).
//
// get() may be called from any thread and returns at once. The request runs
// on the main thread, and its completion is called there exactly once: with
// the server's answer, or with a transport error when the connection fails,
// when no data moved for longer than the time-out, after cancel(), or when
// the answer breaks the request's bounds (ReplyBounds: its size, its
// deadline, an address refused by its rule). Needs the application object;
// without one nothing starts and the completion is never called.
namespace HttpSession
{

using Completion = std::function<void(const HttpGetResult& result)>;

struct Options {
    // Applied to the address asked and to every redirect; none follows
    // redirects as the network layer does by default (never from https
    // to http).
    ReplyBounds::AddressRule addressRule;
    ReplyBounds::Limits limits;
};

std::shared_ptr<HttpDataTask> get(
    const QNetworkRequest& request, std::chrono::milliseconds timeout, Completion completion, Options options = {});

} // namespace HttpSession
