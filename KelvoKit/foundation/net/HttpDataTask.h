// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>

#include <QPointer>

class QNetworkReply;

// One GET started by HttpSession. Holders may cancel it from any thread; the
// session keeps what it needs until the request has ended.
class HttpDataTask final : public std::enable_shared_from_this<HttpDataTask>
{
public:
    HttpDataTask() = default;
    Q_DISABLE_COPY_MOVE(HttpDataTask)

    // Ends the request on a later turn of the main thread's event loop; its
    // completion then reports a transport error. Nothing happens once it has
    // ended.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    // True once the completion has been called.
    bool isFinished() const { return m_finished.load(); }

    // For HttpSession, on the main thread: the reply that carries the request.
    void attach(QNetworkReply* reply);
    // For HttpSession: marks the task finished; true for the first call only.
    bool finish() { return !m_finished.exchange(true); }

private:
    std::atomic<bool> m_cancelled { false };
    std::atomic<bool> m_finished { false };
    QPointer<QNetworkReply> m_reply; // main thread only
};
