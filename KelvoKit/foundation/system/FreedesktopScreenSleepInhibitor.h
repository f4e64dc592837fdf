// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/system/ScreenSleepInhibitor.h"

// Inhibits the screen saver through org.freedesktop.ScreenSaver on the session
// bus. Without a session bus or screen-saver service every request is refused.
class FreedesktopScreenSleepInhibitor final : public ScreenSleepInhibitor
{
public:
    std::optional<quint32> inhibit(const QString& reason) override;
    void release(quint32 cookie) override;
};
