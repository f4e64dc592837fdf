// SPDX-License-Identifier: GPL-3.0-or-later
#include "Notifier.h"

#include "foundation/system/FreedesktopNotifier.h"
#include "foundation/system/SeamSlot.h"

namespace Notifications
{

using Slot = SeamSlot<Notifier, FreedesktopNotifier>;

// Forwards to the slot of this seam; a caller's shared pointer keeps its notifier alive after a
// replacement.
Slot::Pointer notifier() { return Slot::get(); }

Slot::Pointer setNotifier(Slot::Pointer notifier) { return Slot::set(std::move(notifier)); }

} // namespace Notifications
