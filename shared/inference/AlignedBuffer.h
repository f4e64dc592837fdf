// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

// A growable block of memory aligned to a page (a huge page from 2 MiB on,
// where the system gives them), for scratch data whose contents need not
// survive growth. Owns its memory; not copyable.
class AlignedBuffer final
{
public:
    static constexpr std::size_t alignment = 4096;
    static constexpr std::size_t hugePage = std::size_t(2) << 20;

    // Makes the buffer at least bytes long; the contents are lost when it
    // grows. Throws std::bad_alloc when the memory cannot be had.
    void reserve(std::size_t bytes);

    std::byte* data() { return m_data.get(); }
    std::size_t size() const { return m_size; }

private:
    struct Free {
        void operator()(std::byte* data) const { std::free(data); }
    };

    std::unique_ptr<std::byte, Free> m_data;
    std::size_t m_size = 0;
};
