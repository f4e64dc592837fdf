// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/CancellationError.h"

// Gives cancellation its own exception type and recognises it inside a stored exception_ptr.
CancellationError::CancellationError()
    : std::runtime_error("The operation was cancelled.")
{
}

bool CancellationError::matches(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        // An exception_ptr shows its type only when rethrown and caught.
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}
