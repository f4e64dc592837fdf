// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenSleepInhibitor.h"

#include "foundation/system/FreedesktopScreenSleepInhibitor.h"
#include "foundation/system/SeamSlot.h"

namespace ScreenSleep
{

using Slot = SeamSlot<ScreenSleepInhibitor, FreedesktopScreenSleepInhibitor>;

// Forwards to the slot of this seam; an inhibitor obtained earlier stays alive for its holder
// after another is installed.
Slot::Pointer inhibitor() { return Slot::get(); }

Slot::Pointer setInhibitor(Slot::Pointer inhibitor) { return Slot::set(std::move(inhibitor)); }

} // namespace ScreenSleep
