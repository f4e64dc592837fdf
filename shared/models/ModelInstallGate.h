// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

// Decides, once, how an install that is asked to stop ends: the stop wins
// while the install has not begun placing its files, and then the install
// ends without placing anything; once placing has begun, the stop is
// refused and the install runs to its end. Any thread.
class ModelInstallGate final
{
public:
    // True when the install will end stopped (now or already); false when it
    // is placing its files.
    bool stop()
    {
        State expected = State::open;
        return m_state.compare_exchange_strong(expected, State::stopped) || expected == State::stopped;
    }
    bool isStopped() const { return m_state.load() == State::stopped; }
    // True when the install may place its files; false when it was stopped.
    bool beginPlacing()
    {
        State expected = State::open;
        return m_state.compare_exchange_strong(expected, State::placing);
    }

private:
    enum class State { open, stopped, placing };

    std::atomic<State> m_state { State::open };
};
