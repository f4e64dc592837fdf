// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopOpener.h"

#include "foundation/system/FreedesktopOpener.h"
#include "foundation/system/SeamSlot.h"

namespace Desktop
{

using Slot = SeamSlot<DesktopOpener, FreedesktopOpener>;

std::shared_ptr<DesktopOpener> opener() { return Slot::get(); }

std::shared_ptr<DesktopOpener> setOpener(std::shared_ptr<DesktopOpener> opener) { return Slot::set(std::move(opener)); }

} // namespace Desktop
