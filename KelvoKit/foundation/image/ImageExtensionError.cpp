// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageExtensionError.h"

// Gives one fixed English sentence for the stored case, a literal nobody frees.
const char* ImageExtensionError::what() const noexcept
{
    switch (m_case) {
    case Case::unwrappingPNGRepresentationFailed:
        break;
    }
    return "The image could not be converted to PNG.";
}
