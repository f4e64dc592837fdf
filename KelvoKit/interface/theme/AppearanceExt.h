// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>

// Whether the program shows its dark theme: the library's
// "color_scheme_light" setting (true light; false or no stored value dark),
// never the desktop's appearance. Any thread.
namespace AppearanceExt
{

bool isDarkModeNow();
bool isLightModeNow();
// The palette of the light (true) or dark (false) theme.
QPalette getLightScheme(bool isLight);

} // namespace AppearanceExt
