// SPDX-License-Identifier: GPL-3.0-or-later
#include "MSysKit.h"

// Guards one activity pointer with a mutex. Starting stores a new activity, stopping takes it out
// and ends it, and the getter shares ownership with its caller.
MSysKit& MSysKit::shared()
{
    static MSysKit instance;
    return instance;
}

std::shared_ptr<ProcessActivity> MSysKit::unSleepActivity() const
{
    std::lock_guard lock(m_mutex);
    return m_unSleepActivity;
}

void MSysKit::setUnSleepActivity(std::shared_ptr<ProcessActivity> activity)
{
    std::lock_guard lock(m_mutex);
    m_unSleepActivity = std::move(activity);
}

void MSysKit::startUnSleepActivity()
{
    setUnSleepActivity(std::make_shared<ProcessActivity>(
        ProcessActivity::userInitiatedAllowingIdleSystemSleep, QStringLiteral("Continue To Process")));
}

void MSysKit::stopUnSleepActivity()
{
    std::shared_ptr<ProcessActivity> held;
    {
        std::lock_guard lock(m_mutex);
        // Taking the pointer out under the lock means that of several concurrent stops only one
        // gets this activity.
        held = std::exchange(m_unSleepActivity, nullptr);
    }
    if (held)
        held->end();
}
