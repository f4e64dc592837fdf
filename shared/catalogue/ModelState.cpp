// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/ModelState.h"

namespace ModelStates
{

// Searches allCases one by one, so a state left out of that array is not found even when the
// enumeration declares it.
std::optional<ModelState> fromRawValue(int rawValue)
{
    for (const ModelState state : allCases) {
        if (ModelStates::rawValue(state) == rawValue)
            return state;
    }
    return std::nullopt;
}

} // namespace ModelStates
