// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

#include <QList>

#include "foundation/net/ReplyBounds.h"
#include "foundation/url/Url.h"
#include "update/AppcastItem.h"

class HttpDataTask;

// Fetches an update feed over HTTP(S) and reads its items.
namespace AppcastReader
{

// Gets the items, or the error (an AppcastError: unreachable, status or
// malformed) and no items.
using Completion = std::function<void(const QList<AppcastItem>& items, const std::exception_ptr& error)>;

inline constexpr std::chrono::milliseconds defaultTimeout { 60000 };

// Starts the request and returns at once; completion is called exactly once,
// on the main thread, unless the returned task is cancelled first (then it
// gets the unreachable error). The answer is never taken from a cache.
//
// The feed and every address a redirect leads to must be secure
// (SecureAddress). A feed larger than the limits allow is refused as
// malformed; a request that outlasts their deadline (or is idle for longer
// than timeout) ends as unreachable.
std::shared_ptr<HttpDataTask> read(const Url& feed,
    Completion completion,
    std::chrono::milliseconds timeout = defaultTimeout,
    ReplyBounds::Limits limits = {});

} // namespace AppcastReader
