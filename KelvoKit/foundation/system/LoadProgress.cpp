// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoadProgress.h"

#include <vector>

// Keeps the fraction and the observers under one mutex. A change is stored before the observers
// are called, so an observer reading fractionCompleted sees that value or a later one.
double LoadProgress::fractionCompleted() const
{
    const std::lock_guard lock(m_mutex);
    return m_fractionCompleted;
}

void LoadProgress::setFractionCompleted(double fraction)
{
    // Copied so that an observer may add or remove observers without deadlocking on the mutex.
    std::vector<Observer> observers;
    {
        const std::lock_guard lock(m_mutex);
        m_fractionCompleted = fraction;
        for (const auto& [token, observer] : m_observers)
            observers.push_back(observer);
    }
    for (const Observer& observer : observers)
        observer();
}

int LoadProgress::addObserver(Observer observer)
{
    const std::lock_guard lock(m_mutex);
    const int token = m_nextToken++;
    m_observers.emplace(token, std::move(observer));
    return token;
}

void LoadProgress::removeObserver(int token)
{
    const std::lock_guard lock(m_mutex);
    m_observers.erase(token);
}
