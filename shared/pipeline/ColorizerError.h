// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <exception>
#include <functional>

// A failure of the colouriser's own image steps. Equality and hashing go by
// the case; what() is the case's name.
class ColorizerError final : public std::exception
{
public:
    enum class Case {
        // The 256 x 256 copy of the source cannot be made.
        preprocessFailure,
        // A copy for composing the result cannot be made.
        postprocessFailure,
    };

    explicit ColorizerError(Case value)
        : m_case(value)
    {
    }

    Case value() const { return m_case; }
    const char* what() const noexcept override;

    friend bool operator==(const ColorizerError& a, const ColorizerError& b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

template <> struct std::hash<ColorizerError> {
    std::size_t operator()(const ColorizerError& error) const noexcept
    {
        return std::hash<ColorizerError::Case>()(error.value());
    }
};
