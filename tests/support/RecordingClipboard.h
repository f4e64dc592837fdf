// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include <QMimeData>
#include <QStringList>

#include "foundation/system/Clipboard.h"

// A clipboard of its own that records every write with the thread and time
// it came on.
class RecordingClipboard final : public Clipboard
{
public:
    struct Write {
        QStringList formats;
        QString text;
        bool onMainThread = false;
        std::chrono::steady_clock::time_point time;
    };

    std::unique_ptr<QMimeData> contents() const override;
    void setContents(std::unique_ptr<QMimeData> data) override;

    // What it holds now; null when empty.
    const QMimeData* current() const { return m_data.get(); }
    const std::vector<Write>& writes() const { return m_writes; }
    // Fills it as another program would, without recording a write.
    void fill(std::unique_ptr<QMimeData> data) { m_data = std::move(data); }

private:
    std::unique_ptr<QMimeData> m_data;
    std::vector<Write> m_writes;
};
