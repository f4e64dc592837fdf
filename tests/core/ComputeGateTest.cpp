// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "inference/ComputeGate.h"

// A thread's share divides the cores among the runs that hold one; without a
// share a run takes them all.
TEST(ComputeGate, SharesDivideTheCores)
{
    ComputeGate::setCores(8);
    EXPECT_EQ(ComputeGate::threads(), 8);
    {
        const ComputeGate::Share half(2);
        EXPECT_EQ(ComputeGate::threads(), 4);
        {
            const ComputeGate::Share third(3);
            EXPECT_EQ(ComputeGate::threads(), 2);
        }
        EXPECT_EQ(ComputeGate::threads(), 4);
        const ComputeGate::Share many(100);
        EXPECT_EQ(ComputeGate::threads(), 1);
    }
    EXPECT_EQ(ComputeGate::threads(), 8);
    ComputeGate::setCores(0);
    EXPECT_GE(ComputeGate::cores(), 1);
}

// Two half shares hold the gate at once; a run of the whole machine gets in
// once both have gone.
TEST(ComputeGate, HalvesRunTogetherAndTheWholeWaits)
{
    std::promise<void> firstIn;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread first([&] {
        const ComputeGate::Share half(2);
        const auto ticket = ComputeGate::enter();
        firstIn.set_value();
        released.wait();
    });
    firstIn.get_future().wait();
    auto second = std::async(std::launch::async, [] {
        const ComputeGate::Share half(2);
        const auto ticket = ComputeGate::enter();
    });
    EXPECT_EQ(second.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    auto whole = std::async(std::launch::async, [] { const auto ticket = ComputeGate::enter(); });
    release.set_value();
    first.join();
    EXPECT_EQ(whole.wait_for(std::chrono::seconds(20)), std::future_status::ready);
}
