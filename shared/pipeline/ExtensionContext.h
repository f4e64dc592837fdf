// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QList>

#include "pipeline/ExtensionItem.h"

// The request with which the file manager's host starts the Quick Action
// program: the items the user applied the action to, and the two ways of
// ending it. The host implements it; the program calls it on the main thread.
class ExtensionContext
{
public:
    // The error code of a request the user cancelled.
    static constexpr int userCancelledErrorCode = 3072;

    ExtensionContext() = default;
    virtual ~ExtensionContext() = default;
    ExtensionContext(const ExtensionContext&) = delete;
    ExtensionContext& operator=(const ExtensionContext&) = delete;

    // The input items, in the host's order.
    virtual QList<ExtensionItem> inputItems() const = 0;
    // Ends the request, handing returningItems back to the host. The host
    // calls completionHandler once, on a thread of its choice, telling whether
    // the request had expired.
    virtual void completeRequest(
        const QList<ExtensionItem>& returningItems, std::function<void(bool expired)> completionHandler)
        = 0;
    // Ends the request with an error code; userCancelledErrorCode when the
    // user closed the window.
    virtual void cancelRequest(int errorCode) = 0;
};
