// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

class PrefWin;
class QObject;

// Opens the preferences window: the one way to show it. Main thread.
class MWinKit final
{
public:
    MWinKit() = delete;

    // The one preferences window of the process: none before the first
    // showPrefWin(), then the same window until the program quits (it is
    // destroyed when the application is about to quit).
    static PrefWin* prefWin();

    // Shows the window, making it on first use (above other windows when
    // "appFloating" is true then: a later change of the setting does not
    // reach it), raised and active. With a page identifier, the window
    // switches to that page on the next turn of the event loop; the call
    // does not wait for it. Without one the window shows the page it showed
    // last. The sender is ignored.
    static void showPrefWin(QObject* sender = nullptr, const std::optional<QString>& navToTab = std::nullopt);
    // Switches the window's page and its toolbar highlight to the
    // identifier (one of no page shows an empty page). Nothing before the
    // window is made.
    static void selectTab(const QString& tab);
};
