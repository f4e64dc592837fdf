// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/system/MainQueue.h"
#include "foundation/system/ThreadKit.h"
#include "support/SandboxTest.h"

// Runs work on the main thread from a worker, which must stay blocked until the work is done.
TEST(ThreadKitTest, WorkerWaitsUntilTheMainThreadRanTheWork)
{
    std::atomic<bool> ranOnMain = false;
    std::atomic<bool> returned = false;
    std::thread worker([&] {
        ThreadKit::syncBackgroundToMain([&] { ranOnMain = MainQueue::isMainThread(); });
        EXPECT_TRUE(ranOnMain);
        returned = true;
    });
    EXPECT_TRUE(waitUntil([&returned] { return returned.load(); }));
    // Joining before the wait would block the main thread that the worker needs.
    worker.join();
    EXPECT_TRUE(ranOnMain);

    bool direct = false;
    // Already on the main thread, so queueing and waiting would deadlock; the work must run at
    // once.
    ThreadKit::syncBackgroundToMain([&direct] { direct = true; });
    EXPECT_TRUE(direct);
}
