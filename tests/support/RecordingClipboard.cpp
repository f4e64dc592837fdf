// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingClipboard.h"

#include "foundation/system/MainQueue.h"

// Holds one QMimeData and a log of writes; readers get a copy, so the clipboard keeps its own
// object.
std::unique_ptr<QMimeData> RecordingClipboard::contents() const
{
    if (!m_data)
        return nullptr;
    return Clipboards::copy(*m_data);
}

void RecordingClipboard::setContents(std::unique_ptr<QMimeData> data)
{
    // Logged before the move below empties data; a null write is logged without formats or text.
    m_writes.push_back({ data ? data->formats() : QStringList(),
        data ? data->text() : QString(),
        MainQueue::isMainThread(),
        std::chrono::steady_clock::now() });
    m_data = std::move(data);
}
