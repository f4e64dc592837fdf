// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include <QObject>
#include <QString>

class AIImageTask;

// Runs the main program's tasks, one at a time, each on a worker thread of
// its own, and owns their end: cancelling and waiting when the program quits
// (QCoreApplication::aboutToQuit) or the controller goes, so no task runs
// past the objects it reports to.
//
// Lives on the main thread; start() and cancelAndWait() are called there.
// refused() and finished() are emitted on the worker and reach receivers on
// the main thread after everything the task itself emitted.
class TaskController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskController)

public:
    explicit TaskController(QObject* parent = nullptr);
    // Cancels and waits for a task that still runs.
    ~TaskController() override;

    // Runs task->run() on a new worker thread while the process activity is
    // held. The previous worker, which has reported its end already, is
    // waited for first.
    void start(const std::shared_ptr<AIImageTask>& task);
    // Cancels the running task (before its next row or tile) and waits for
    // its worker. Nothing when none runs.
    void cancelAndWait();
    // A worker is running.
    bool isRunning() const { return m_running.load(); }

signals:
    // run() refused to start; message is the error's description.
    void refused(const QString& message);
    // The worker's last report, after the task ended or was refused.
    void finished();

private:
    void work(std::shared_ptr<AIImageTask> task);

    std::weak_ptr<AIImageTask> m_task;
    std::atomic<bool> m_running = false;
    std::jthread m_worker;
};
