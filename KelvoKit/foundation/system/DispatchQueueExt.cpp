// SPDX-License-Identifier: GPL-3.0-or-later
#include "DispatchQueueExt.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/MainQueue.h"

namespace DispatchQueueExt
{

// Runs a task on the global thread pool, then moves to the main thread, where a timer waits out
// the rest of the delay before the completion. The deadline is fixed once the task has ended, and
// the remaining time is measured on the main thread, so time spent in its queue counts towards the
// delay.
void background(double delay, std::function<void()> task, std::function<void()> completion)
{
    using Clock = std::chrono::steady_clock;
    // A delay that is no number or below zero means none; a year bounds it,
    // so the deadline cannot overflow the clock.
    const double seconds = std::isfinite(delay) ? std::clamp(delay, 0.0, 365.0 * 86400.0) : 0.0;
    QThreadPool::globalInstance()->start([seconds, task = std::move(task), completion = std::move(completion)] {
        if (task) {
            // Catching here keeps the exception from leaving the pool's thread and lets control
            // reach the completion below.
            try {
                task();
            } catch (const std::exception& error) {
                DiagnosticPrint::line(QStringLiteral("Background task failed: ") + QString::fromUtf8(error.what()));
            } catch (...) {
                DiagnosticPrint::line(QStringLiteral("Background task failed."));
            }
        }
        if (!completion)
            return;
        const auto deadline
            = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        MainQueue::async([deadline, completion] {
            // Rounded up, as rounding down could fire before the deadline: 0.4 ms left becomes 1
            // ms. A deadline already past gives a negative value, raised to 0 below.
            const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            QTimer::singleShot(std::max(remaining, std::chrono::milliseconds(0)),
                Qt::PreciseTimer,
                QCoreApplication::instance(),
                completion);
        });
    });
}

} // namespace DispatchQueueExt
