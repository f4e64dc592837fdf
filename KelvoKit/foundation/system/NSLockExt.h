// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <type_traits>
#include <utility>

// Running code under a lock.
namespace NSLockExt
{

// Takes the lock, runs body and releases the lock whether body returns or
// throws; returns body's result or lets its exception through. The lock is
// held exactly for the body; a std::mutex is not re-entrant, so the body
// must not take the same lock again.
template <typename Lockable, typename Body> std::invoke_result_t<Body&&> with(Lockable& lock, Body&& body)
{
    const std::lock_guard<Lockable> guard(lock);
    return std::forward<Body>(body)();
}

} // namespace NSLockExt
