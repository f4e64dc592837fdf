// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Bytes the process holds in live heap allocations now (freed memory that the
// allocator keeps aside is not counted), for tests that check memory stays flat.
qint64 liveHeapBytes();
