// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>

#include <QList>
#include <QSet>

// Sequence helpers: de-duplication and running an asynchronous operation on
// each element in turn.
namespace SequenceExt
{

// The elements without repeats, in the order of their first occurrence.
template <typename Sequence> auto uniqued(const Sequence& sequence)
{
    using T = std::decay_t<decltype(*std::begin(sequence))>;
    QSet<T> seen;
    QList<T> result;
    for (const T& value : sequence) {
        if (!seen.contains(value)) {
            seen.insert(value);
            result.append(value);
        }
    }
    return result;
}

// Called once by an asynchronous operation when it has finished with an
// element: null for success, else the error it failed with. Any thread.
using Done = std::function<void(std::exception_ptr error)>;

// Runs count steps in order: step(i, done) starts step i, which ends when it
// calls done; the next starts only then, on the thread that called done. See
// asyncForEach.
void runInOrder(qsizetype count,
    std::function<void(qsizetype index, Done done)> step,
    std::function<void(std::exception_ptr error)> completion);

// Runs operation(element, done) on each element in order, starting the next
// only after the previous one called done. The first error (passed to done,
// or thrown by the operation) stops the iteration. completion is called
// once: with null after the last element (at once for an empty sequence), or
// with the first error. Calls of done after the first for one element are
// ignored; an element whose done is never called ends the iteration there
// without completion. The elements are copied first.
template <typename Sequence, typename Operation>
void asyncForEach(
    const Sequence& sequence, Operation operation, std::function<void(std::exception_ptr error)> completion)
{
    using T = std::decay_t<decltype(*std::begin(sequence))>;
    auto elements = std::make_shared<const QList<T>>(std::begin(sequence), std::end(sequence));
    runInOrder(
        elements->size(),
        [elements, operation = std::move(operation)](
            qsizetype index, Done done) { operation(elements->at(index), std::move(done)); },
        std::move(completion));
}

} // namespace SequenceExt
