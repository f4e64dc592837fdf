// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/DatabaseConfiguration.h"

#include <mutex>

namespace
{

// Keeps one configuration for the whole process; both accessors copy it under this mutex, so a
// reader never sees a half-written value.
std::mutex g_mutex;

DatabaseConfiguration& installed()
{
    // Built on first use, so it is ready even for calls made during static initialization.
    static DatabaseConfiguration value;
    return value;
}

} // namespace

DatabaseConfiguration DatabaseConfiguration::defaultConfiguration()
{
    std::lock_guard lock(g_mutex);
    return installed();
}

void DatabaseConfiguration::setDefaultConfiguration(const DatabaseConfiguration& configuration)
{
    std::lock_guard lock(g_mutex);
    installed() = configuration;
}
