// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/system/NSLockExt.h"

// Runs bodies through NSLockExt::with on a std::mutex and checks that they exclude one another,
// that their result comes back and that the mutex is free after an exception.
TEST(NSLockExt, BodiesOnManyThreadsRunOneAtATime)
{
    std::mutex lock;
    long counter = 0;
    int inside = 0;
    int mostInside = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                NSLockExt::with(lock, [&] {
                    // These plain integers rely on the lock alone; two bodies at once could raise
                    // inside to 2.
                    mostInside = std::max(mostInside, ++inside);
                    ++counter;
                    --inside;
                });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 8 * 5000);
    EXPECT_EQ(mostInside, 1);
}

TEST(NSLockExt, ReturnsTheResultAndReleasesTheLockWhenTheBodyThrows)
{
    std::mutex lock;
    EXPECT_EQ(NSLockExt::with(lock, [] { return 42; }), 42);
    EXPECT_EQ(NSLockExt::with(lock, [] { return std::string("text"); }), "text");
    EXPECT_THROW(NSLockExt::with(lock, []() -> int { throw std::runtime_error("body failed"); }), std::runtime_error);
    // Released: another thread can take it at once.
    bool taken = false;
    // A second thread does the probing, because try_lock on a std::mutex the caller already owns
    // is undefined behaviour.
    std::thread other([&] {
        taken = lock.try_lock();
        if (taken)
            lock.unlock();
    });
    other.join();
    EXPECT_TRUE(taken);
}
