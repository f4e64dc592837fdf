// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QThreadPool>

#include "foundation/system/DispatchQueueExt.h"
#include "foundation/system/MainQueue.h"
#include "support/SandboxTest.h"

using Clock = std::chrono::steady_clock;

// Runs tasks in the background and checks that their completions arrive on the main thread, no
// sooner than the delay allows. The test bodies keep waiting through waitUntil, and the closures
// write their results into locals of the test, so a test must not end successfully before its
// completions have run.
class DispatchQueueExtTest : public SandboxTest
{
protected:
    void TearDown() override
    {
        // The pool has to be idle before the sandbox is taken down, so that no task still runs
        // while its surroundings disappear.
        QThreadPool::globalInstance()->waitForDone();
        SandboxTest::TearDown();
    }
};

TEST_F(DispatchQueueExtTest, CompletionWithoutTaskRunsOnTheMainThreadAfterTheDelay)
{
    const Clock::time_point asked = Clock::now();
    // A default time point stands for "not run yet"; the wait below ends once the completion has
    // replaced it.
    Clock::time_point ran;
    bool onMain = false;
    DispatchQueueExt::background(0.3, {}, [&] {
        ran = Clock::now();
        onMain = MainQueue::isMainThread();
    });
    ASSERT_TRUE(waitUntil([&] { return ran != Clock::time_point(); }));
    EXPECT_TRUE(onMain);
    EXPECT_GE(ran - asked, std::chrono::milliseconds(300));
}

TEST_F(DispatchQueueExtTest, TasksFromManyThreadsRunInTheBackgroundAndCompleteOnMain)
{
    constexpr int count = 16;
    constexpr auto delay = std::chrono::milliseconds(50);
    struct Run {
        // Written on a background thread and read on the main thread, hence atomic. The other
        // fields are read once the completion, which runs after the task, has been seen.
        std::atomic<bool> taskOffMain { false };
        Clock::time_point taskEnded;
        Clock::time_point completed;
        bool completionOnMain = false;
    };
    // The vector gets its full size at once and must not grow: the closures keep references to its
    // elements, and the atomic member makes a Run impossible to move.
    std::vector<Run> runs(count);
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&runs, t] {
            // Each caller takes every fourth run, so caller 1 takes 1, 5, 9 and 13. No two callers
            // touch the same element.
            for (int i = t; i < count; i += 4) {
                Run& run = runs[i];
                DispatchQueueExt::background(
                    0.05,
                    [&run] {
                        run.taskOffMain = !MainQueue::isMainThread();
                        run.taskEnded = Clock::now();
                    },
                    [&run] {
                        run.completed = Clock::now();
                        run.completionOnMain = MainQueue::isMainThread();
                    });
            }
        });
    }
    // After the joins all 16 requests have been made, so the wait that follows covers every one of
    // them.
    for (auto& caller : callers)
        caller.join();
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.completed != Clock::time_point(); });
    }));
    for (const Run& run : runs) {
        EXPECT_TRUE(run.taskOffMain);
        EXPECT_TRUE(run.completionOnMain);
        // The delay counts from the end of the task, not from the request, so a slow task pushes
        // its completion back.
        EXPECT_GE(run.completed - run.taskEnded, delay);
    }
}

TEST_F(DispatchQueueExtTest, ThrowingTaskIsReportedAndStillCompletes)
{
    bool completed = false;
    // The exception must stop at the queue: it becomes one printed line with its message, and the
    // completion runs all the same, so a caller that waits for it is not left hanging.
    DispatchQueueExt::background(
        0, [] { throw std::runtime_error("disk gone"); }, [&] { completed = true; });
    ASSERT_TRUE(waitUntil([&] { return completed; }));
    EXPECT_EQ(printedLines(), QStringList { QStringLiteral("Background task failed: disk gone") });

    // A delay that is no number runs as none.
    completed = false;
    DispatchQueueExt::background(std::nan(""), {}, [&] { completed = true; });
    EXPECT_TRUE(waitUntil([&] { return completed; }));
}
