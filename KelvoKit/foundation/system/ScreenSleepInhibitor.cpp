// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenSleepInhibitor.h"

#include <mutex>

#include "foundation/system/FreedesktopScreenSleepInhibitor.h"

namespace
{

std::mutex g_mutex;

std::shared_ptr<ScreenSleepInhibitor>& current()
{
    static std::shared_ptr<ScreenSleepInhibitor> inhibitor = std::make_shared<FreedesktopScreenSleepInhibitor>();
    return inhibitor;
}

} // namespace

namespace ScreenSleep
{

std::shared_ptr<ScreenSleepInhibitor> inhibitor()
{
    std::lock_guard lock(g_mutex);
    return current();
}

std::shared_ptr<ScreenSleepInhibitor> setInhibitor(std::shared_ptr<ScreenSleepInhibitor> inhibitor)
{
    std::lock_guard lock(g_mutex);
    if (!inhibitor)
        inhibitor = std::make_shared<FreedesktopScreenSleepInhibitor>();
    std::swap(current(), inhibitor);
    return inhibitor;
}

} // namespace ScreenSleep
