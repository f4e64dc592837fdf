// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>

// The download state of a model, stored in the database as its raw value.
// The raw values are 0, 2, 3, 4 and 5: 1 names no state. Comparisons order
// states by raw value; std::hash and qHash work on the enumeration.
enum class ModelState : int {
    notDownload = 0,
    downloading = 2,
    downloaded = 3,
    error = 4,
    pause = 5,
};

namespace ModelStates
{

inline constexpr std::array<ModelState, 5> allCases {
    ModelState::notDownload,
    ModelState::downloading,
    ModelState::downloaded,
    ModelState::error,
    ModelState::pause,
};

constexpr int rawValue(ModelState state) { return static_cast<int>(state); }

// The state with that raw value; none for 1 and for anything outside 0, 2-5.
std::optional<ModelState> fromRawValue(int rawValue);

} // namespace ModelStates
