// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QList>

#include "pipeline/ExtensionContext.h"

class ItemProvider;

// A Quick Action request as a test drives it: the attachments it was made
// with, every completion it received, and its cancellations. The completion
// handler is called at once on a thread of its own, as a host may do.
class FakeExtensionContext final : public ExtensionContext
{
public:
    explicit FakeExtensionContext(const QList<std::shared_ptr<ItemProvider>>& attachments);

    QList<ExtensionItem> inputItems() const override { return m_items; }
    void completeRequest(
        const QList<ExtensionItem>& returningItems, std::function<void(bool expired)> completionHandler) override;
    void cancelRequest(int errorCode) override { cancelCodes.append(errorCode); }

    QList<QList<ExtensionItem>> completions;
    QList<int> cancelCodes;

private:
    QList<ExtensionItem> m_items;
};
