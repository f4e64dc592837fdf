// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tensor.h"

#include <limits>
#include <stdexcept>

// Builds tensors whose value count equals the product of their dimensions, which elementCount()
// computes and both constructors rely on.
Tensor::Tensor(std::vector<int> shape)
    : m_shape(std::move(shape))
    , m_values(elementCount(m_shape), 0.0F)
{
}

Tensor::Tensor(std::vector<int> shape, std::vector<float> values)
    : m_shape(std::move(shape))
    , m_values(std::move(values))
{
    // Uses the members, since the parameters have been moved from.
    if (m_values.size() != elementCount(m_shape))
        throw std::invalid_argument("tensor values do not match its shape");
}

std::size_t Tensor::elementCount(const std::vector<int>& shape)
{
    if (shape.empty())
        throw std::invalid_argument("a tensor needs at least one dimension");
    std::size_t count = 1;
    for (const int dim : shape) {
        if (dim < 1)
            throw std::invalid_argument("tensor dimensions must be positive");
        // Divides first because an unsigned product would wrap unnoticed; dim is at least 1 here,
        // so the division is defined.
        if (count > std::numeric_limits<std::size_t>::max() / static_cast<std::size_t>(dim))
            throw std::invalid_argument("tensor is too large");
        count *= static_cast<std::size_t>(dim);
    }
    return count;
}
