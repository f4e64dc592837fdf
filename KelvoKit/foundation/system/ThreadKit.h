// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Thread hops.
class ThreadKit final
{
public:
    ThreadKit() = delete;

    // Runs work on the main thread and returns after it has run. Meant for
    // other threads; on the main thread (or without an application object)
    // the work runs at once on the caller's thread.
    static void syncBackgroundToMain(const std::function<void()>& work);
};
