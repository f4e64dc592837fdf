// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlignedBuffer.h"

#include <new>

#include <sys/mman.h>

void AlignedBuffer::reserve(std::size_t bytes)
{
    if (bytes <= m_size)
        return;
    // Large buffers go on huge pages where the system gives them: the
    // engine's threads walk its arena and scratchpad with strides of tens of
    // kilobytes, which with 4 KiB pages miss the address translation caches.
    const std::size_t align = bytes >= hugePage ? hugePage : alignment;
    const std::size_t rounded = (bytes + align - 1) / align * align;
    m_data.reset();
    m_size = 0;
    auto* data = static_cast<std::byte*>(std::aligned_alloc(align, rounded));
    if (data == nullptr)
        throw std::bad_alloc();
    if (align == hugePage)
        madvise(data, rounded, MADV_HUGEPAGE);
    m_data.reset(data);
    m_size = rounded;
}
