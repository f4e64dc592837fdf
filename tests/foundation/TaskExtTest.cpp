// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <QThreadPool>

#include "foundation/system/MainQueue.h"
#include "foundation/system/TaskExt.h"
#include "support/SandboxTest.h"

// Starts background tasks with and without a priority and follows where their exceptions go. An
// error thrown by the work is passed to the task's handler on a worker thread, and the future
// still finishes normally. When the handler itself throws, one line is printed and the error goes
// no further. The tests wait on each future before they read results that the workers share.
class TaskExtTest : public SandboxTest
{
protected:
    void TearDown() override
    {
        // Pool work must end before the base class clears up, or a late task could still use the
        // fixture's state.
        QThreadPool::globalInstance()->waitForDone();
        SandboxTest::TearDown();
    }
};

TEST_F(TaskExtTest, ErrorsGoToTheHandlerOffTheMainThreadAndTasksEndCleanly)
{
    constexpr int count = 32;
    std::atomic<int> succeeded { 0 };
    std::atomic<int> handledOffMain { 0 };
    std::mutex mutex;
    QStringList messages;
    std::vector<QFuture<void>> futures;
    for (int i = 0; i < count; ++i) {
        // Mixes all three forms: multiples of 3 get no priority, other odd numbers high and other
        // even numbers low. So 1 is high, 2 is low and 3 has none.
        const auto priority = i % 3 == 0 ? std::nullopt : std::optional(i % 2 ? TaskPriority::high : TaskPriority::low);
        futures.push_back(TaskExt::start(
            priority,
            [i, &succeeded] {
                if (i % 2)
                    throw std::runtime_error("failed " + std::to_string(i));
                ++succeeded;
            },
            [&](std::exception_ptr error) {
                if (!MainQueue::isMainThread())
                    ++handledOffMain;
                try {
                    std::rethrow_exception(error);
                } catch (const std::runtime_error& e) {
                    // Several handlers can run at once, and QStringList is not made for concurrent
                    // appends.
                    const std::lock_guard<std::mutex> lock(mutex);
                    messages.append(QString::fromUtf8(e.what()));
                }
            }));
    }
    for (QFuture<void>& future : futures) {
        future.waitForFinished();
        EXPECT_TRUE(future.isFinished());
        // Qt marks a future as canceled when an exception is stored in it, so this shows the error
        // went to the handler alone.
        EXPECT_FALSE(future.isCanceled());
    }
    EXPECT_EQ(succeeded, count / 2);
    EXPECT_EQ(handledOffMain, count / 2);
    EXPECT_EQ(messages.size(), count / 2);
    EXPECT_TRUE(messages.contains(QStringLiteral("failed 31")));
    EXPECT_TRUE(printedLines().isEmpty());
}

TEST_F(TaskExtTest, AHandlerThatThrowsIsContained)
{
    QFuture<void> future = TaskExt::start(
        std::nullopt, [] { throw std::runtime_error("first"); }, [](std::exception_ptr) { throw 42; });
    future.waitForFinished();
    EXPECT_EQ(printedLines(), QStringList { QStringLiteral("A task's error handler threw; its error is dropped.") });
}
