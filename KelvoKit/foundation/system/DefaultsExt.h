// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class SettingsStore;

// Helpers on the settings store.
namespace DefaultsExt
{

// Adds one to the integer under key (0 when nothing is stored) and stores it.
// The largest value stays where it is.
void increment(SettingsStore& store, const QString& key);

} // namespace DefaultsExt
