// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

class QDBusConnection;
class QPalette;

// Whether the desktop prefers a dark appearance.
//
// The answer comes from the freedesktop settings portal
// (org.freedesktop.portal.Settings, "color-scheme" of
// "org.freedesktop.appearance": 1 prefers dark, 0 has no preference, 2
// prefers light). Without a portal answer it comes from the lightness of the
// window colour of the platform's palette.
namespace SystemAppearance
{

// How long a portal question may take; a portal that is activated by the
// question may need a moment to start.
inline constexpr int portalTimeoutMs = 2000;

// The portal's answer on the bus: true for "prefer dark", false for any
// other value; none when no portal answers (no bus, no portal, no such key,
// an answer that is not a number, or no reply within the time limit). Asks
// ReadOne and, on portals that lack it, the older Read. Blocks the calling
// thread until the answer; any thread.
std::optional<bool> portalPrefersDark(const QDBusConnection& bus);

// Whether the palette's window colour is dark (lightness below the middle).
bool isDark(const QPalette& palette);

// The application palette as the platform gave it: the copy keepPlatformPalette()
// took, or the current application palette when none was taken. An empty
// palette without a GUI application. Main thread.
QPalette platformPalette();
// Keeps the current application palette as the platform's. The program calls
// it before it sets a palette of its own, so that later questions are not
// answered from the program's theme; later calls keep the first copy. A
// change of the desktop's palette after that is not seen. Main thread.
void keepPlatformPalette();

// The portal's answer on the session bus; without one, isDark(platformPalette()),
// and false without a GUI application. Main thread (the fallback reads the
// application palette).
bool isDarkMode();

} // namespace SystemAppearance
