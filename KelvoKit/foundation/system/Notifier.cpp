// SPDX-License-Identifier: GPL-3.0-or-later
#include "Notifier.h"

#include <mutex>

#include "foundation/system/FreedesktopNotifier.h"

namespace
{

std::mutex g_mutex;

std::shared_ptr<Notifier>& current()
{
    static std::shared_ptr<Notifier> notifier = std::make_shared<FreedesktopNotifier>();
    return notifier;
}

} // namespace

namespace Notifications
{

std::shared_ptr<Notifier> notifier()
{
    std::lock_guard lock(g_mutex);
    return current();
}

std::shared_ptr<Notifier> setNotifier(std::shared_ptr<Notifier> notifier)
{
    std::lock_guard lock(g_mutex);
    if (!notifier)
        notifier = std::make_shared<FreedesktopNotifier>();
    std::swap(current(), notifier);
    return notifier;
}

} // namespace Notifications
