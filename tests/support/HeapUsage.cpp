// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/HeapUsage.h"

#if defined(__SANITIZE_ADDRESS__)
#define LUMVANE_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMVANE_HEAP_FROM_SANITIZER 1
#endif
#endif

#ifdef LUMVANE_HEAP_FROM_SANITIZER
#include <cstddef>
// From the sanitizer runtime (GCC ships no header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

qint64 liveHeapBytes()
{
#ifdef LUMVANE_HEAP_FROM_SANITIZER
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}
