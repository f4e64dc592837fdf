// SPDX-License-Identifier: GPL-3.0-or-later
#include "VersionError.h"

namespace
{

// Chooses the fixed text that the constructor passes to std::runtime_error, while m_kind keeps the
// kind for comparisons.
const char* messageOf(VersionError::Kind kind)
{
    switch (kind) {
    case VersionError::Kind::invalidResponse:
        return "The application store gave no usable answer.";
    case VersionError::Kind::invalidBundleInfo:
        break;
    }
    // Outside the switch, so every path returns a text.
    return "The program's version or identifier cannot be read, or the store cannot be asked.";
}

} // namespace

VersionError::VersionError(Kind kind)
    : std::runtime_error(messageOf(kind))
    , m_kind(kind)
{
}
