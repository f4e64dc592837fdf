// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

// The progress of one image row. The raw value is stored and shown as a digit.
enum class ImgProcessState {
    inited = 0,
    waiting = 1,
    processing = 2,
    finished = 3,
    error = 4,
};

namespace ImgProcessStates
{

int rawValue(ImgProcessState state);
// The state whose raw value is raw; none for any number outside 0...4.
std::optional<ImgProcessState> fromRawValue(int raw);
// The raw value as a decimal digit, "0" to "4".
QString description(ImgProcessState state);
// True for inited and waiting: the row still has to be processed. The runners
// treat the two alike.
bool isPending(ImgProcessState state);

} // namespace ImgProcessStates
