// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextKit.h"

#include <deque>
#include <mutex>

#include <QCoreApplication>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTimer>

#include "foundation/system/Clipboard.h"
#include "foundation/system/MainQueue.h"

namespace
{

// The queue of clipboard writes. While running, one job is being written or
// its pause is counting down on the main thread.
struct ClipboardQueue {
    std::mutex mutex;
    std::deque<QString> jobs;
    bool running = false;
};

ClipboardQueue& clipboardQueue()
{
    static ClipboardQueue queue;
    return queue;
}

// Main thread: writes the next job and schedules the one after its pause.
void runNextJob()
{
    ClipboardQueue& queue = clipboardQueue();
    QString text;
    {
        std::lock_guard lock(queue.mutex);
        if (queue.jobs.empty()) {
            queue.running = false;
            return;
        }
        text = std::move(queue.jobs.front());
        queue.jobs.pop_front();
    }
    TextKit::pasteText(text);
    QTimer::singleShot(TextKit::clipboardQueuePause, Qt::PreciseTimer, QCoreApplication::instance(), runNextJob);
}

} // namespace

void TextKit::pasteTextInQueue(const QString& text)
{
    ClipboardQueue& queue = clipboardQueue();
    bool start = false;
    {
        std::lock_guard lock(queue.mutex);
        queue.jobs.push_back(text);
        start = !std::exchange(queue.running, true);
    }
    if (start)
        MainQueue::async(runNextJob);
}

void TextKit::pasteText(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    Clipboards::clipboard()->setContents(std::move(data));
}

QString TextKit::randomEmoji()
{
    const char32_t scalar = 0x1F300 + QRandomGenerator::system()->bounded(241U);
    return QString::fromUcs4(&scalar, 1);
}

bool TextKit::isNilOrEmpty(const std::optional<QString>& text) { return !text || text->isEmpty(); }

bool TextKit::isNotNilOrEmpty(const std::optional<QString>& text) { return !isNilOrEmpty(text); }
