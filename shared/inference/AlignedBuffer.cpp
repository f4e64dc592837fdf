// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlignedBuffer.h"

#include <new>

void AlignedBuffer::reserve(std::size_t bytes)
{
    if (bytes <= m_size)
        return;
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    m_data.reset();
    m_size = 0;
    auto* data = static_cast<std::byte*>(std::aligned_alloc(alignment, rounded));
    if (data == nullptr)
        throw std::bad_alloc();
    m_data.reset(data);
    m_size = rounded;
}
