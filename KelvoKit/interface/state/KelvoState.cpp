// SPDX-License-Identifier: GPL-3.0-or-later
#include "KelvoState.h"

// Hands out a function-local static, which C++ initialises once even under concurrent calls.
KelvoState& KelvoState::shared()
{
    static KelvoState state;
    return state;
}
