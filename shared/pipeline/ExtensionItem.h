// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QList>

class ItemProvider;

// One item of a Quick Action request: what the host handed in (one attachment
// per selected file) or what the program hands back. A plain value; the
// attachments are shared.
struct ExtensionItem {
    QList<std::shared_ptr<ItemProvider>> attachments;
};
