// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <compare>

#include <QString>

// The order of version texts such as "1.2.10": component by component, split
// at ".", each component by the number its leading digits make ("10" after
// "9", "007" equal to "7"), then by the text after the digits. Such a text
// marks a pre-release, which comes before the release it leads to
// ("1.0-beta" and "1.0rc1" before "1.0"); pre-releases order among themselves
// by their text with numbers in it compared as numbers ("beta2" before
// "beta10", "alpha" before "beta"). A missing component counts as "0", so
// "1.3" and "1.3.0" are the same version.
namespace VersionOrder
{

std::strong_ordering compare(const QString& a, const QString& b);

// True when installed is an older version than offered.
inline bool isOlder(const QString& installed, const QString& offered) { return compare(installed, offered) < 0; }

} // namespace VersionOrder
