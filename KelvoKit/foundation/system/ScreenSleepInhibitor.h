// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QtGlobal>

// The seam that keeps the display from sleeping. The production inhibitor
// uses org.freedesktop.ScreenSaver; tests install a recording one. Main thread.
class ScreenSleepInhibitor
{
public:
    virtual ~ScreenSleepInhibitor() = default;

    // Keeps the display awake, naming reason; returns the handle to release,
    // none when the desktop refused.
    virtual std::optional<quint32> inhibit(const QString& reason) = 0;
    // Lets the display sleep again.
    virtual void release(quint32 cookie) = 0;
};

namespace ScreenSleep
{

// The installed inhibitor; the desktop's until one is installed.
std::shared_ptr<ScreenSleepInhibitor> inhibitor();
// Installs an inhibitor (none restores the default) and returns the previous one.
std::shared_ptr<ScreenSleepInhibitor> setInhibitor(std::shared_ptr<ScreenSleepInhibitor> inhibitor);

} // namespace ScreenSleep
