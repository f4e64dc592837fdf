// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/EnlargeOption.h"

namespace EnlargeOptions
{

// Converts between an enlarge option and its factor; a number such as 3 matches no listed option
// and gives none, not an invalid enum value.
int rawValue(EnlargeOption option) { return static_cast<int>(option); }

std::optional<EnlargeOption> fromRawValue(int raw)
{
    for (const EnlargeOption option :
        { EnlargeOption::enlarge1X, EnlargeOption::enlarge2X, EnlargeOption::enlarge4X }) {
        if (rawValue(option) == raw)
            return option;
    }
    return std::nullopt;
}

} // namespace EnlargeOptions
