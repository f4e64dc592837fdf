// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenSleepInhibitor.h"

#include "foundation/system/FreedesktopScreenSleepInhibitor.h"
#include "foundation/system/SeamSlot.h"

namespace ScreenSleep
{

using Slot = SeamSlot<ScreenSleepInhibitor, FreedesktopScreenSleepInhibitor>;

std::shared_ptr<ScreenSleepInhibitor> inhibitor() { return Slot::get(); }

std::shared_ptr<ScreenSleepInhibitor> setInhibitor(std::shared_ptr<ScreenSleepInhibitor> inhibitor)
{
    return Slot::set(std::move(inhibitor));
}

} // namespace ScreenSleep
