// SPDX-License-Identifier: GPL-3.0-or-later
#include "SequenceExt.h"

#include <atomic>
#include <mutex>

namespace
{

// One iteration. A step that calls done while the loop is still inside it
// lets the loop go on; a later call of done resumes the loop on its own
// thread. So steps that finish at once never deepen the stack.
struct Iteration {
    // Drives asynchronous steps one after another. run starts a step with a callback from doneFor;
    // the callback records the error and the next index, then either leaves the running loop to go
    // on or calls run itself. inStep and doneDuringStep, guarded by the mutex, decide which. The
    // callbacks share ownership of the Iteration, which keeps it alive between steps.
    std::mutex mutex;
    qsizetype count = 0;
    qsizetype next = 0;
    bool inStep = false;
    bool doneDuringStep = false;
    std::exception_ptr error;
    std::function<void(qsizetype, SequenceExt::Done)> step;
    std::function<void(std::exception_ptr)> completion;
};

void run(const std::shared_ptr<Iteration>& iteration);

SequenceExt::Done doneFor(const std::shared_ptr<Iteration>& iteration, qsizetype index)
{
    // Shared because copies of the callback must count as one.
    auto called = std::make_shared<std::atomic<bool>>(false);
    return [iteration, index, called](std::exception_ptr error) {
        if (called->exchange(true))
            return;
        bool resumeHere = false;
        {
            const std::lock_guard<std::mutex> lock(iteration->mutex);
            iteration->error = std::move(error);
            iteration->next = index + 1;
            // With count 2, a done inside step 0 sets next to 1 and the loop goes on; after the
            // step has returned, inStep is false and this call runs step 1.
            iteration->doneDuringStep = iteration->inStep;
            resumeHere = !iteration->inStep;
        }
        if (resumeHere)
            run(iteration);
    };
}

void run(const std::shared_ptr<Iteration>& iteration)
{
    while (true) {
        qsizetype index = 0;
        bool finished = false;
        std::exception_ptr error;
        {
            const std::lock_guard<std::mutex> lock(iteration->mutex);
            error = iteration->error;
            finished = error || iteration->next >= iteration->count;
            index = iteration->next;
            iteration->inStep = !finished;
            iteration->doneDuringStep = false;
        }
        if (finished) {
            if (iteration->completion)
                iteration->completion(error);
            return;
        }
        SequenceExt::Done done = doneFor(iteration, index);
        try {
            iteration->step(index, done);
        } catch (...) {
            // Has no effect if the step called done before throwing.
            done(std::current_exception());
        }
        // Under the same lock as done, so either this loop goes on or a later done resumes it,
        // never both.
        const std::lock_guard<std::mutex> lock(iteration->mutex);
        iteration->inStep = false;
        if (!iteration->doneDuringStep)
            return;
    }
}

} // namespace

namespace SequenceExt
{

void runInOrder(qsizetype count,
    std::function<void(qsizetype index, Done done)> step,
    std::function<void(std::exception_ptr error)> completion)
{
    auto iteration = std::make_shared<Iteration>();
    iteration->count = count;
    iteration->step = std::move(step);
    iteration->completion = std::move(completion);
    run(iteration);
}

} // namespace SequenceExt
