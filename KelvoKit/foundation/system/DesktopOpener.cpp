// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopOpener.h"

#include <mutex>

#include "foundation/system/FreedesktopOpener.h"

namespace
{

std::mutex g_mutex;

std::shared_ptr<DesktopOpener>& current()
{
    static std::shared_ptr<DesktopOpener> opener = std::make_shared<FreedesktopOpener>();
    return opener;
}

} // namespace

namespace Desktop
{

std::shared_ptr<DesktopOpener> opener()
{
    std::lock_guard lock(g_mutex);
    return current();
}

std::shared_ptr<DesktopOpener> setOpener(std::shared_ptr<DesktopOpener> opener)
{
    std::lock_guard lock(g_mutex);
    if (!opener)
        opener = std::make_shared<FreedesktopOpener>();
    std::swap(current(), opener);
    return opener;
}

} // namespace Desktop
