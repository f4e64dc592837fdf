// SPDX-License-Identifier: GPL-3.0-or-later
#include "MacOSKit.h"

#include "foundation/AlertPresenter.h"
#include "foundation/ErrorText.h"
#include "foundation/MText.h"
#include "foundation/MainQueue.h"

// Shows one-button alerts through the shared presenter, either posted to the main queue or run
// directly in the caller's thread.
void MacOSKit::alert(const QString& title, const QString& msg)
{
    // Both texts are captured by value, because the caller's references may be gone by the time
    // the block runs.
    MainQueue::async([title, msg] {
        Alerts::presenter()->runModal({ AlertStyle::informational, title, msg, { MText::sysOK() } });
    });
}

void MacOSKit::alertError(const std::exception& err)
{
    Alerts::presenter()->runModal({ AlertStyle::critical, localizedDescription(err), QString(), { MText::sysOK() } });
}
