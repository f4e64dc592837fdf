// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a duration names its units; the raw values are the stored ones.
enum class UnitsStyle {
    positional = 0, // 1:02:03
    abbreviated = 1, // 1h 2m 3s
    short_ = 2, // 1 hr, 2 min, 3 sec
    full = 3, // 1 hour, 2 minutes, 3 seconds
    spellOut = 4, // one hour, two minutes, three seconds
    brief = 5, // 1hr 2min 3sec
};
