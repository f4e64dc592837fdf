// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMainWindow>

#include "foundation/identity/MyAppsId.h"

class TavelinAppsView;

// The promotion panel's own window, "Tavelin Apps": 1024 x 720, resizable,
// with minimise and close buttons, centred on its screen when made, an empty
// toolbar, and the panel for its applications (single-window place, every
// card at once) in a scroll view. It agrees to every close and prints
// "windowWillClose" when about to close and "-- TavelinAppsWin deinit" when
// destroyed (diagnostic lines). Closing only hides it: whoever made it owns
// it. Main thread.
class TavelinAppsWin final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TavelinAppsWin)

public:
    static constexpr int contentWidth = 1024;
    static constexpr int contentHeight = 720;

    explicit TavelinAppsWin(const QList<MyAppsId>& apps);
    ~TavelinAppsWin() override;

    TavelinAppsView* panel() const { return m_panel; }

    // Makes KelvoApp::openMoreOfMyAppsWin open a window of this kind: a new
    // one on every call, shown, raised and activated, which deletes itself
    // when closed (the opener keeps no reference). Each program calls it
    // once at start-up.
    static void installOpener();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TavelinAppsView* m_panel = nullptr;
};
