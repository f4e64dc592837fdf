// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/system/SettingsKey.h"

class QAbstractButton;
class SettingsStore;

// Controls bound to typed settings keys: the control shows the stored value
// (the key's default when none is stored), every change by the user writes
// it, and a write from anywhere else (another window, a menu, another
// thread) shows in the control at once. Views hold no load or save code of
// their own. The binding lives as long as the control; the store must outlive
// it (the standard store lives as long as the program). Main thread.
namespace SettingsBinding
{

// A checkable button (a switch, a check box) bound to a Bool key.
void bindChecked(QAbstractButton* button, const SettingsKey<bool>& key, SettingsStore& store);
// The same in the program's standard store.
void bindChecked(QAbstractButton* button, const SettingsKey<bool>& key);

} // namespace SettingsBinding
