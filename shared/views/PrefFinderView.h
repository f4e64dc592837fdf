// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class PrefFinderPicture;
class PrefViewModel;
class QPushButton;

// The file-manager page of the preferences window ("prefFinder"): how to
// use the program from the file manager's context menu, in three numbered
// steps with pictures ("AP0", "AP3", "AP2"; a click opens a picture's file),
// in a scroll area whose content stays at the top.
//
// The button of step 1 ("integrationButton", Return presses it while the
// page is shown) first drops the preferences window to the normal level for
// the rest of its life, then installs the file-manager integration for the
// user (MacOSKit::openSysPrefFinderExtension) and says so. When it is
// installed already it says that instead and offers to remove it, which
// takes out exactly what was installed. Failures are shown as alerts.
// Main thread.
class PrefFinderView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefFinderView)

public:
    static constexpr int itemSpacing = 16;
    static constexpr int contentMargin = 16;
    static constexpr double lineSpacing = 8;

    // The page reads nothing of the window's page selection.
    explicit PrefFinderView(PrefViewModel& prefViewModel, QWidget* parent = nullptr);
    ~PrefFinderView() override;

    QPushButton* integrationButton() const { return m_button; }
    QList<PrefFinderPicture*> pictures() const;

    // What the button does.
    void openIntegration();

private:
    QPushButton* m_button = nullptr;
};
