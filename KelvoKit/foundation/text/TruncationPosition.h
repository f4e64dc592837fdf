// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where StringExt::truncated cuts a text.
enum class TruncationPosition {
    head,
    middle,
    tail,
};
