// SPDX-License-Identifier: GPL-3.0-or-later
#include "RendererError.h"

// Names the case by a string literal, so the pointer stays valid after the error is gone.
const char* RendererError::what() const noexcept
{
    switch (m_case) {
    case Case::missingContext:
        return "missingContext";
    case Case::invalidURL:
        return "invalidURL";
    }
    return "RendererError";
}
