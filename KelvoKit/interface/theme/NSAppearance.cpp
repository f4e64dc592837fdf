// SPDX-License-Identifier: GPL-3.0-or-later
#include "NSAppearance.h"

#include <algorithm>
#include <array>
#include <utility>

// Sorts appearance names into light and dark by comparing them with eight fixed strings.
// isSysDarkMode() looks the name up among the dark ones, while resolvedName() walks the light/dark
// pairs to find the counterpart. The two keep separate lists, so a new dark name has to go into
// both, or the methods would disagree about it.
const QString NSAppearance::aqua = QStringLiteral("NSAppearanceNameAqua");
const QString NSAppearance::darkAqua = QStringLiteral("NSAppearanceNameDarkAqua");
const QString NSAppearance::vibrantLight = QStringLiteral("NSAppearanceNameVibrantLight");
const QString NSAppearance::vibrantDark = QStringLiteral("NSAppearanceNameVibrantDark");
const QString NSAppearance::accessibilityHighContrastAqua
    = QStringLiteral("NSAppearanceNameAccessibilityHighContrastAqua");
const QString NSAppearance::accessibilityHighContrastDarkAqua
    = QStringLiteral("NSAppearanceNameAccessibilityHighContrastDarkAqua");
const QString NSAppearance::accessibilityHighContrastVibrantLight
    = QStringLiteral("NSAppearanceNameAccessibilityHighContrastVibrantLight");
const QString NSAppearance::accessibilityHighContrastVibrantDark
    = QStringLiteral("NSAppearanceNameAccessibilityHighContrastVibrantDark");

NSAppearance::NSAppearance(QString name)
    : m_name(std::move(name))
{
}

bool NSAppearance::isSysDarkMode() const
{
    const std::array<const QString*, 4> dark {
        &darkAqua,
        &vibrantDark,
        &accessibilityHighContrastDarkAqua,
        &accessibilityHighContrastVibrantDark,
    };
    // The comparison is exact and case-sensitive: a dark name in other letter case counts as
    // light.
    return std::any_of(dark.begin(), dark.end(), [this](const QString* name) { return *name == m_name; });
}

QString NSAppearance::resolvedName(bool isDarkMode) const
{
    // Light and dark members, in the order they are looked up.
    const std::array<std::pair<const QString*, const QString*>, 4> pairs { {
        { &aqua, &darkAqua },
        { &vibrantLight, &vibrantDark },
        { &accessibilityHighContrastAqua, &accessibilityHighContrastDarkAqua },
        { &accessibilityHighContrastVibrantLight, &accessibilityHighContrastVibrantDark },
    } };
    for (const auto& [light, dark] : pairs) {
        // Either member finds the pair, so the result depends on isDarkMode and not on which one
        // was given: vibrantLight and vibrantDark both give vibrantDark for true.
        if (m_name == *light || m_name == *dark)
            return isDarkMode ? *dark : *light;
    }
    return aqua;
}
