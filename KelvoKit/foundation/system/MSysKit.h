// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>

#include "foundation/system/ProcessActivity.h"

// The one holder of the process activity that long work (an image task run)
// declares. Starting replaces a held token without ending its activity;
// stopping ends the held one. Any thread.
class MSysKit
{
public:
    // Made on first use, kept for the life of the process.
    static MSysKit& shared();
    virtual ~MSysKit() = default;

    virtual std::shared_ptr<ProcessActivity> unSleepActivity() const;
    virtual void setUnSleepActivity(std::shared_ptr<ProcessActivity> activity);

    // Begins an activity with the reason "Continue To Process" and holds it.
    virtual void startUnSleepActivity();
    // Ends the held activity and drops it; nothing when none is held.
    virtual void stopUnSleepActivity();

protected:
    MSysKit() = default;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<ProcessActivity> m_unSleepActivity;
};
