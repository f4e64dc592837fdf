// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/ImgProcessState.h"

namespace ImgProcessStates
{

// Converts processing states to and from their raw numbers and sorts out which ones are still
// pending.
int rawValue(ImgProcessState state) { return static_cast<int>(state); }

std::optional<ImgProcessState> fromRawValue(int raw)
{
    // The check relies on the enumerators running without gaps: -1 and 5 give none, 4 gives error.
    if (raw < rawValue(ImgProcessState::inited) || raw > rawValue(ImgProcessState::error))
        return std::nullopt;
    return static_cast<ImgProcessState>(raw);
}

QString description(ImgProcessState state) { return QString::number(rawValue(state)); }

bool isPending(ImgProcessState state) { return state == ImgProcessState::inited || state == ImgProcessState::waiting; }

} // namespace ImgProcessStates
