// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <mutex>

// The progress of one load: the fraction done, raised by the loader and
// observed by whoever started the load. Thread-safe; observers are called on
// the thread that changed the fraction, outside the object's lock, so one
// that was just removed may still be called once.
class LoadProgress final
{
public:
    using Observer = std::function<void()>;

    LoadProgress() = default;
    LoadProgress(const LoadProgress&) = delete;
    LoadProgress& operator=(const LoadProgress&) = delete;

    double fractionCompleted() const;
    void setFractionCompleted(double fraction);

    // Returns the token that removes the observer again.
    int addObserver(Observer observer);
    void removeObserver(int token);

private:
    mutable std::mutex m_mutex;
    double m_fractionCompleted = 0.0;
    int m_nextToken = 1;
    std::map<int, Observer> m_observers;
};
