// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <stdexcept>

// The end of work that was cancelled on request. It is not a failure of the
// work: callers tell it apart by its type and usually report nothing.
class CancellationError final : public std::runtime_error
{
public:
    CancellationError();

    // True when error holds a CancellationError.
    static bool matches(const std::exception_ptr& error);
};
