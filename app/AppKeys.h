// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "foundation/system/SettingsKey.h"

// The main program's own settings, beside the shared ones of Keys; the
// file-manager action never reads or writes them.
namespace AppKeys
{

inline const SettingsKey<bool> firstTimeStart { QStringLiteral("firstTimeStart"),
    true,
    "no start has happened yet; the first start clears it and treats itself as the first one" };
inline const SettingsKey<std::optional<QString>> mainWindowFrame { QStringLiteral("Main Window 11"),
    std::nullopt,
    "the main window's frame when it was last moved or resized (Base64 of the window geometry)" };

} // namespace AppKeys
