// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>

#include <QString>

// The library's desktop helpers: alerts and confirmations, system links,
// clipboard, notifications. Stateless; every operation is static. Alerts go
// through the AlertPresenter seam.
class MacOSKit final
{
public:
    MacOSKit() = delete;

    // Informational alert with title as message and msg as informative text,
    // one OK button. Any thread: posted to the main queue, returns at once.
    static void alert(const QString& title, const QString& msg);
    // Critical modal alert showing the error's description, one OK button.
    // Main thread; returns when answered.
    static void alertError(const std::exception& err);
};
