// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// flock(2) on fd with operation (LOCK_SH, LOCK_EX, LOCK_UN, with or without
// LOCK_NB), tried again when a signal interrupts it; flock's result, errno
// set on failure.
int flockRetryingOnSignal(int fd, int operation);
