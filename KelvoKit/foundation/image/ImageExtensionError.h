// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>

// The failure of the image's PNG savers. Equality goes by the case.
class ImageExtensionError final : public std::exception
{
public:
    enum class Case {
        // The image gave no PNG data; nothing was written.
        unwrappingPNGRepresentationFailed,
    };

    explicit ImageExtensionError(Case value)
        : m_case(value)
    {
    }

    Case value() const { return m_case; }
    const char* what() const noexcept override;

    friend bool operator==(const ImageExtensionError& a, const ImageExtensionError& b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};
