// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeExtensionContext.h"

#include <thread>

// Records each completion, then answers it with expired false before returning.
FakeExtensionContext::FakeExtensionContext(const QList<std::shared_ptr<ItemProvider>>& attachments)
    : m_items { ExtensionItem { attachments } }
{
}

void FakeExtensionContext::completeRequest(
    const QList<ExtensionItem>& returningItems, std::function<void(bool expired)> completionHandler)
{
    completions.append(returningItems);
    // Joining keeps the handler, captured by reference, alive until the thread has called it.
    std::thread([&completionHandler] { completionHandler(false); }).join();
}
