// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QFuture>

// How soon a task is taken from the queue of the shared pool when all its
// threads are busy.
enum class TaskPriority {
    background,
    low,
    medium,
    high,
};

// Tasks whose failure goes to a handler.
namespace TaskExt
{

// Starts operation on a thread of the shared pool and returns its future,
// which always finishes without an error. An exception thrown by operation
// goes to onCatch, called on that same worker thread (not the main thread:
// interface updates in it must hop there themselves), and nowhere else. No
// priority means medium. The pool is waited for when the application object
// goes.
QFuture<void> start(std::optional<TaskPriority> priority,
    std::function<void()> operation,
    std::function<void(std::exception_ptr error)> onCatch);

} // namespace TaskExt
