// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppearanceExt.h"

#include "foundation/image/NSColor.h"
#include "interface/theme/ThemePalette.h"

namespace AppearanceExt
{

// Both queries ask NSColor for the scheme on each call, while getLightScheme() goes by its
// argument alone.
bool isDarkModeNow() { return !NSColor::isLightScheme(); }

bool isLightModeNow() { return NSColor::isLightScheme(); }

QPalette getLightScheme(bool isLight) { return ThemePalette::forScheme(isLight); }

} // namespace AppearanceExt
