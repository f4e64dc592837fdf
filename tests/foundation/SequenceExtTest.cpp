// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <QThreadPool>

#include "foundation/system/SequenceExt.h"

namespace
{

// Waits for the one completion of an iteration and keeps what it reported.
struct Outcome {
    // Carries the error out of the completion; a null pointer stands for success. The future is
    // taken once, at construction, and get() empties it, so arrived() has to be called before
    // get().
    std::promise<std::exception_ptr> promise;
    std::future<std::exception_ptr> future = promise.get_future();
    std::atomic<int> calls { 0 };

    std::function<void(std::exception_ptr)> completion()
    {
        return [this](std::exception_ptr error) {
            // Setting a promise twice throws, so later calls are just counted, which lets a test
            // report them through calls.
            if (++calls == 1)
                promise.set_value(std::move(error));
        };
    }
    bool arrived() { return future.wait_for(std::chrono::seconds(10)) == std::future_status::ready; }
};

// Needs a non-null pointer, as rethrowing a null one is undefined.
QString messageOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

class SequenceExtTest : public ::testing::Test
{
protected:
    // Lets pool tasks finish before the next test starts.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }
};

TEST_F(SequenceExtTest, StepsRunInOrderOneAtATimeAcrossThreads)
{
    std::vector<int> elements(400);
    for (int i = 0; i < int(elements.size()); ++i)
        elements[size_t(i)] = i;
    // Steps run on different threads. The lock keeps the record intact even if two of them should
    // overlap, which is the failure being looked for.
    std::mutex mutex;
    std::vector<int> visited;
    std::atomic<int> active { 0 };
    std::atomic<int> overlaps { 0 };
    Outcome outcome;
    SequenceExt::asyncForEach(
        elements,
        [&](int value, SequenceExt::Done done) {
            if (++active > 1)
                ++overlaps;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                visited.push_back(value);
            }
            // The count goes down before done is called, because done may start the next step at
            // once; in the reverse order that step would be counted as an overlap. done is
            // captured by value since the closure may run after the step has returned.
            const auto finish = [&active, done] {
                --active;
                done(nullptr);
            };
            // Some finish at once, the others later on a pool thread.
            if (value % 3 == 0)
                finish();
            else
                QThreadPool::globalInstance()->start(finish);
        },
        outcome.completion());
    ASSERT_TRUE(outcome.arrived());
    EXPECT_EQ(outcome.future.get(), nullptr);
    EXPECT_EQ(visited, elements);
    EXPECT_EQ(overlaps, 0);
    // Waiting for the pool gives a surplus completion time to arrive before the calls are counted.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(SequenceExtTest, ImmediateStepsOfALongSequenceDoNotDeepenTheStack)
{
    // Each step finishes inside its own call. If done started the next step recursively, 200000
    // elements would pile up as many nested calls.
    const QList<int> elements(200000, 1);
    long sum = 0;
    Outcome outcome;
    SequenceExt::asyncForEach(
        elements,
        [&sum](int value, const SequenceExt::Done& done) {
            sum += value;
            done(nullptr);
        },
        outcome.completion());
    ASSERT_TRUE(outcome.arrived());
    EXPECT_EQ(sum, 200000);

    // With no elements the step is not called, but the completion still has to come, without an
    // error.
    Outcome empty;
    SequenceExt::asyncForEach(
        QList<int> {}, [](int, const SequenceExt::Done&) { FAIL(); }, empty.completion());
    ASSERT_TRUE(empty.arrived());
    EXPECT_EQ(empty.future.get(), nullptr);
}

TEST_F(SequenceExtTest, TheFirstErrorStopsTheIterationAndReachesTheCaller)
{
    // Both ways of failing must look the same to the caller: the message arrives once, and
    // elements 4 and 5 are not visited.
    for (const bool thrown : { false, true }) {
        SCOPED_TRACE(thrown ? "thrown" : "passed to done");
        std::vector<int> visited;
        Outcome outcome;
        SequenceExt::asyncForEach(
            QList<int> { 1, 2, 3, 4, 5 },
            [&](int value, const SequenceExt::Done& done) {
                visited.push_back(value);
                if (value == 3) {
                    if (thrown)
                        throw std::runtime_error("three failed");
                    done(std::make_exception_ptr(std::runtime_error("three failed")));
                    // A second call for the same element is ignored.
                    done(nullptr);
                    return;
                }
                done(nullptr);
            },
            outcome.completion());
        ASSERT_TRUE(outcome.arrived());
        EXPECT_EQ(messageOf(outcome.future.get()), QStringLiteral("three failed"));
        EXPECT_EQ(visited, (std::vector<int> { 1, 2, 3 }));
        EXPECT_EQ(outcome.calls, 1);
    }
}
