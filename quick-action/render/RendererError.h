// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <exception>
#include <functional>

// Why PDFRenderer::writePDF drew nothing. Equality and hashing go by the
// case; what() is the case's name.
class RendererError final : public std::exception
{
public:
    enum class Case {
        // No PDF context could be made for the renderer's bounds.
        missingContext,
        // The URL names no file that can be written.
        invalidURL,
    };

    explicit RendererError(Case value)
        : m_case(value)
    {
    }

    Case value() const { return m_case; }
    const char* what() const noexcept override;

    friend bool operator==(const RendererError& a, const RendererError& b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

template <> struct std::hash<RendererError> {
    std::size_t operator()(const RendererError& error) const noexcept
    {
        return std::hash<RendererError::Case>()(error.value());
    }
};
