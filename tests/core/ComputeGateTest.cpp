// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include <sched.h>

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

// Under taskset, a cpuset or a container's CPU list the process may run on
// fewer processors than the machine has; only those count.
TEST(ComputeGate, CountsOnlyTheProcessorsTheProcessMayRunOn)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
    const int allowed = CPU_COUNT(&original);
    EXPECT_LE(ComputeGate::availableCores(), allowed);

    // The calling thread alone, on one or two of the processors it may use.
    for (const int wanted : { 1, 2 }) {
        if (wanted > allowed)
            continue;
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < wanted; ++cpu) {
            if (CPU_ISSET(cpu, &original)) {
                CPU_SET(cpu, &fewer);
                ++taken;
            }
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof(fewer), &fewer), 0);
        EXPECT_EQ(ComputeGate::availableCores(), wanted);
        ASSERT_EQ(sched_setaffinity(0, sizeof(original), &original), 0);
    }
}

// A process started on one processor sizes its runs for one: cores() is read
// afresh in a child of its own (the parent's value is cached).
TEST(ComputeGateDeathTest, AProcessOnOneProcessorRunsOnOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu(), &one);
            sched_setaffinity(0, sizeof(one), &one);
            std::_Exit(ComputeGate::cores());
        },
        testing::ExitedWithCode(1),
        "");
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
