// SPDX-License-Identifier: GPL-3.0-or-later
#include "TaskExt.h"

#include <memory>

#include <QPromise>
#include <QThreadPool>

#include "foundation/system/DiagnosticPrint.h"

namespace TaskExt
{

// Runs an operation on the global QThreadPool and reports its end through a QFuture<void>. The
// worker catches what the operation throws and passes it to onCatch, and it also catches what
// onCatch throws, so finish() is reached on each of these paths and nobody waits on the future for
// ever.
QFuture<void> start(std::optional<TaskPriority> priority,
    std::function<void()> operation,
    std::function<void(std::exception_ptr error)> onCatch)
{
    // Shared because a QPromise cannot be copied and has to outlive this call, until the worker is
    // done.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    // The enumerator's position is the pool's priority, background 0 up to high 3, and larger
    // numbers run first, so the order of TaskPriority matters.
    QThreadPool::globalInstance()->start(
        [promise, operation = std::move(operation), onCatch = std::move(onCatch)] {
            try {
                if (operation)
                    operation();
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                try {
                    if (onCatch)
                        onCatch(error);
                } catch (...) {
                    DiagnosticPrint::line(QStringLiteral("A task's error handler threw; its error is dropped."));
                }
            }
            promise->finish();
        },
        static_cast<int>(priority.value_or(TaskPriority::medium)));
    return future;
}

} // namespace TaskExt
