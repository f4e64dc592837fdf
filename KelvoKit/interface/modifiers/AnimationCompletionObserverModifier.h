// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <utility>

#include "foundation/system/MainQueue.h"

// Tells when an animated value has reached the value it is animated to.
// The animation writes each frame's value with setAnimatableData(); a change
// made without animation writes once. After every write that equals the
// target, the completion is posted to the main queue, so it runs on a later
// turn of the event loop, never inside the write; values in between do
// nothing. Nothing runs at construction. T needs operator==. Main thread.
template <typename T> class AnimationCompletionObserverModifier final
{
public:
    AnimationCompletionObserverModifier(T observedValue, std::function<void()> completion)
        : m_animatableData(observedValue)
        , m_targetValue(std::move(observedValue))
        , m_completion(std::move(completion))
    {
    }

    const T& animatableData() const { return m_animatableData; }
    const T& targetValue() const { return m_targetValue; }

    // One written value of the animation.
    void setAnimatableData(T value)
    {
        m_animatableData = std::move(value);
        notifyCompletionIfFinished();
    }
    // The observed value changed: a new target, nothing posted.
    void observe(T value) { m_targetValue = std::move(value); }

private:
    void notifyCompletionIfFinished()
    {
        if (m_animatableData == m_targetValue && m_completion)
            MainQueue::async(m_completion);
    }

    T m_animatableData;
    T m_targetValue;
    std::function<void()> m_completion;
};
