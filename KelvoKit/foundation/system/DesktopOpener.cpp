// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopOpener.h"

#include "foundation/system/FreedesktopOpener.h"
#include "foundation/system/SeamSlot.h"

namespace Desktop
{

using Slot = SeamSlot<DesktopOpener, FreedesktopOpener>;

// Keeps the process's one desktop opener in a SeamSlot, with FreedesktopOpener as the default
// until another is installed.
Slot::Pointer opener() { return Slot::get(); }

Slot::Pointer setOpener(Slot::Pointer opener) { return Slot::set(std::move(opener)); }

} // namespace Desktop
