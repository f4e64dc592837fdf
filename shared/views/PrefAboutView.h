// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class PrefViewModel;
class QLabel;
class QPushButton;

// The about page of the preferences window ("prefAbout"): the application
// icon beside the product name and the running version, and three buttons:
//  - "checkUpdatesButton": a user-initiated update check through the
//    program's updater (MUpdaterViewModel), also with automatic checks off;
//  - "mailSupportButton": a new message to the support address
//    (KelvoApp::mailSupport);
//  - "appLogsButton": opens this program's log file with its default
//    application; nothing without one.
// The icon is the application icon of the resource folder ("icons",
// AppIcon-256 or AppIcon-128, or the bundle's "AppIcon"), 96 pixels wide with
// rounded corners; the "photo" symbol stands in when there is none. The page
// is made anew each time it is shown and keeps no state. Main thread.
class PrefAboutView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefAboutView)

public:
    static constexpr int partSpacing = 30;
    static constexpr int headerSpacing = 20;
    static constexpr int headerTopMargin = 50;
    static constexpr int textSpacing = 10;
    static constexpr int iconWidth = 96;
    static constexpr double iconCornerRadius = 8;

    // The page reads nothing of the window's page selection.
    explicit PrefAboutView(PrefViewModel& prefViewModel, QWidget* parent = nullptr);
    ~PrefAboutView() override;

private:
    static QWidget* makeIcon();
};
