// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>

// Thrown by long work that saw its cancel flag set: the work stopped where
// it was, and nothing of it is to be used or reported.
class TaskCancelled final : public std::exception
{
public:
    const char* what() const noexcept override;
};
