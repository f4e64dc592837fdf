// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

// A dense float32 tensor in row-major order (NCHW for images), the value that
// crosses the inference engine's interface. Engine-neutral: no engine's own
// types appear here.
class Tensor final
{
public:
    Tensor() = default;
    // A zero-filled tensor; every dimension must be positive.
    explicit Tensor(std::vector<int> shape);
    // Takes values in row-major order; throws std::invalid_argument when their
    // count does not match the shape.
    Tensor(std::vector<int> shape, std::vector<float> values);

    const std::vector<int>& shape() const { return m_shape; }
    std::size_t elementCount() const { return m_values.size(); }
    bool isEmpty() const { return m_values.empty(); }

    float* data() { return m_values.data(); }
    const float* data() const { return m_values.data(); }
    const std::vector<float>& values() const { return m_values; }

    // The element count a shape describes; throws std::invalid_argument on a
    // dimension below 1 or a count that overflows.
    static std::size_t elementCount(const std::vector<int>& shape);

private:
    std::vector<int> m_shape;
    std::vector<float> m_values;
};
