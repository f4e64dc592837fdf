// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The state of one task of the main program: the runner sets running when it
// starts and finished when it ends; the interface sets stopping when the user
// asks to stop, which the runner honours before the next row.
enum class ActionTaskState {
    inited,
    running,
    stopping,
    finished,
};
