// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/TaskController.h"

#include <exception>
#include <utility>

#include <QCoreApplication>

#include "foundation/system/ErrorText.h"
#include "foundation/system/MSysKit.h"
#include "foundation/system/MainQueue.h"
#include "pipeline/AIImageTask.h"

TaskController::TaskController(QObject* parent)
    : QObject(parent)
{
    // Without an application object nothing is connected, and the destructor alone ends a running
    // task.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &TaskController::cancelAndWait);
}

TaskController::~TaskController() { cancelAndWait(); }

void TaskController::start(const std::shared_ptr<AIImageTask>& task)
{
    Q_ASSERT(MainQueue::isMainThread());
    // The old worker may still be in its last lines after finished(); joining it first keeps its
    // m_running = false from overwriting the true set below.
    if (m_worker.joinable())
        m_worker.join();
    m_task = task;
    m_running = true;
    // The worker's own shared_ptr keeps the task alive while it runs; m_task is weak and serves
    // only cancelAndWait().
    m_worker = std::jthread([this, job = task]() mutable { work(std::move(job)); });
}

void TaskController::cancelAndWait()
{
    if (const std::shared_ptr<AIImageTask> task = m_task.lock())
        task->cancel();
    if (m_worker.joinable())
        m_worker.join();
}

void TaskController::work(std::shared_ptr<AIImageTask> task)
{
    MSysKit::shared().startUnSleepActivity();
    try {
        task->run();
    } catch (...) {
        // An exception leaving the thread's function would end the whole process, so every kind
        // becomes a message.
        emit refused(localizedDescription(std::current_exception()));
    }
    // Whoever started the task holds it until it has finished, so it ends
    // there, on the main thread.
    task.reset();
    // Cleared before finished(), so a receiver already sees isRunning() as false.
    m_running = false;
    emit finished();
    MSysKit::shared().stopUnSleepActivity();
}
