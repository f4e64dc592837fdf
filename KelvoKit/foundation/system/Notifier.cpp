// SPDX-License-Identifier: GPL-3.0-or-later
#include "Notifier.h"

#include "foundation/system/FreedesktopNotifier.h"
#include "foundation/system/SeamSlot.h"

namespace Notifications
{

using Slot = SeamSlot<Notifier, FreedesktopNotifier>;

std::shared_ptr<Notifier> notifier() { return Slot::get(); }

std::shared_ptr<Notifier> setNotifier(std::shared_ptr<Notifier> notifier) { return Slot::set(std::move(notifier)); }

} // namespace Notifications
