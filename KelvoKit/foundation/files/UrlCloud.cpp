// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlCloud.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include "foundation/files/FileError.h"
#include "foundation/system/MainQueue.h"

namespace
{

const QString placeholderMark = QStringLiteral(".icloud");

// The start request of a download: refused for an item that is not there.
std::exception_ptr requestDownload(const Url& url)
{
    if (!url.isFileURL() || !QFileInfo::exists(url.path()))
        return std::make_exception_ptr(FileError::noSuchItem(url.path()));
    return nullptr;
}

// The downloading state of an item: current while it is on the disk, none
// when it cannot be read.
std::optional<bool> isCurrent(const Url& url)
{
    if (!QFileInfo::exists(url.path()))
        return std::nullopt;
    return true;
}

// One awaited Boolean, set once from any thread.
class Awaited
{
public:
    void set(bool value)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_value)
                return;
            m_value = value;
        }
        m_ready.notify_all();
    }
    std::optional<bool> value() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }
    // Waits for the value; false when the deadline passes first.
    bool wait(std::chrono::steady_clock::time_point deadline)
    {
        if (MainQueue::isMainThread()) {
            while (!value() && std::chrono::steady_clock::now() < deadline)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            return value().value_or(false);
        }
        std::unique_lock lock(m_mutex);
        m_ready.wait_until(lock, deadline, [this] { return m_value.has_value(); });
        return m_value.value_or(false);
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::optional<bool> m_value;
};

} // namespace

namespace UrlExt
{

bool isICloudFile(const Url& url) { return url.lastPathComponent().contains(placeholderMark); }

Url toRealFileURL(const Url& url)
{
    QString name = url.lastPathComponent();
    name.remove(placeholderMark);
    name.remove(0, 1);
    return url.deletingLastPathComponent().appendingPathComponent(name);
}

void startDownloading(const Url& url, std::function<void(std::exception_ptr error)> completion)
{
    if (std::exception_ptr error = requestDownload(url)) {
        if (completion)
            completion(error);
        return;
    }
    MainQueue::async([url, completion = std::move(completion)] {
        if (completion)
            completion(isCurrent(url) ? nullptr : requestDownload(url));
    });
}

void downloadFromiCloudIfNeeded(const Url& url)
{
    if (std::exception_ptr error = requestDownload(url))
        std::rethrow_exception(error);
}

void downloadICloudFile(const Url& url, std::function<void(bool)> completion, std::chrono::milliseconds timeLimit)
{
    if (requestDownload(url)) {
        if (completion)
            completion(false);
        return;
    }
    MainQueue::async([url, completion = std::move(completion), timeLimit] {
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(cloudPollInterval);
        const auto deadline = std::chrono::steady_clock::now() + timeLimit;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, url, completion, deadline] {
            const bool current = isCurrent(url).value_or(false);
            if (!current && std::chrono::steady_clock::now() < deadline)
                return;
            timer->stop();
            timer->deleteLater();
            if (completion)
                completion(current);
        });
        timer->start();
    });
}

bool startDownloadICloudFile(const Url& url, std::chrono::milliseconds timeLimit)
{
    auto awaited = std::make_shared<Awaited>();
    downloadICloudFile(
        url, [awaited](bool ok) { awaited->set(ok); }, timeLimit);
    // The poll ends by itself at its limit; the margin covers a main thread
    // that is slow to run it.
    return awaited->wait(std::chrono::steady_clock::now() + timeLimit + std::chrono::seconds(5));
}

} // namespace UrlExt
