// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

// A failure of the store version lookup. Its what() is the text users see.
class VersionError final : public std::runtime_error
{
public:
    enum class Kind {
        invalidResponse, // the lookup gave no usable answer
        invalidBundleInfo, // the program's version or identifier cannot be read, or no lookup address forms
    };

    explicit VersionError(Kind kind);

    Kind kind() const { return m_kind; }

    friend bool operator==(const VersionError& a, const VersionError& b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};
