// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "foundation/system/SettingsKey.h"
#include "foundation/url/Url.h"

// The library's own settings keys, in the program's settings file.
namespace KelvoKeys
{

// Ties the stored names of the library's settings to their value types, defaults and descriptions,
// so that code refers to a key object instead of repeating text. The name is what finds a saved
// value: renaming it leaves the old value behind.
inline const SettingsKey<bool> colorSchemeLight { QStringLiteral("color_scheme_light"),
    false,
    "the light theme is chosen; the application's key of the same name is this value" };
// The optional type keeps "no folder picked" apart from a picked folder.
inline const SettingsKey<std::optional<Url>> debugTestDir {
    QStringLiteral("debug_test_dir"), std::nullopt, "a folder picked for tests by the file kit"
};
inline const SettingsKey<int> kelvoStartup {
    QStringLiteral("kelvo_startup"), 0, "the start counter, raised by every launch registration"
};
inline const SettingsKey<int> themeIndex { QStringLiteral("setting-themeIndex"),
    0,
    "the appearance ThemeModeViewModifier gives its window: 0 the desktop's, 1 light, any other value dark" };
inline const SettingsKey<bool> kelvoRated { QStringLiteral("kelvo_rated"), false, "review state of the review prompt" };

} // namespace KelvoKeys
