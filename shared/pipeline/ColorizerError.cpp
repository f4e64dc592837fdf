// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorizerError.h"

// Names each case with a string literal, so the pointer stays valid after the error is gone.
const char* ColorizerError::what() const noexcept
{
    switch (m_case) {
    case Case::preprocessFailure:
        return "preprocessFailure";
    case Case::postprocessFailure:
        return "postprocessFailure";
    }
    return "ColorizerError";
}
