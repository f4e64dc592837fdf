// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// The main queue: work posted here runs on the thread of the Qt application
// object, in the order posted, on a later turn of the event loop. This is the
// one way worker threads change interface state.
namespace MainQueue
{

// Posts fn to the main thread and returns at once. Posted work that has not
// run when the application object is destroyed is dropped.
void async(std::function<void()> fn);

// True on the thread of the application object (false when there is none).
bool isMainThread();

} // namespace MainQueue
