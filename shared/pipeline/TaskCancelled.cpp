// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/TaskCancelled.h"

// A string literal, so the pointer stays valid after the exception.
const char* TaskCancelled::what() const noexcept { return "The task was cancelled."; }
