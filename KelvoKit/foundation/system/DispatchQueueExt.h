// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Work handed to a background thread with a later completion on the main thread.
namespace DispatchQueueExt
{

// Runs task (when given) on a thread of the shared background pool; then,
// when completion is given, runs it on the main thread no earlier than delay
// seconds after task finished (also when there is no task). Returns at once.
// Both closures are kept until they have run. An exception thrown by task is
// caught on its thread and printed as a diagnostic line; completion still
// runs. The pool is waited for when the application object goes; a
// completion still pending then is dropped.
void background(double delay, std::function<void()> task, std::function<void()> completion);

} // namespace DispatchQueueExt
