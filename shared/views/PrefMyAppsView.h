// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

#include "foundation/identity/MyAppsId.h"

class PrefViewModel;
class TavelinAppsView;

// The other-applications page of the preferences window ("prefMyApps"): the
// library's promotion panel of the maker's other applications in a scroll
// area, in its compact form with the greeting and features. The panel's
// date is given but not consulted in that form, so the page looks the same
// on any day. The usage event of the page is the toolbar's, not the page's.
// Main thread.
class PrefMyAppsView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefMyAppsView)

public:
    static constexpr char goodDate[] = "2023-06-06";

    // The page reads nothing of the window's page selection.
    explicit PrefMyAppsView(PrefViewModel& prefViewModel, QWidget* parent = nullptr);
    ~PrefMyAppsView() override;

    // Every application of MyAppsId but this product and unset, once each,
    // in declaration order.
    static QList<MyAppsId> showApps();
    TavelinAppsView* panel() const { return m_panel; }

private:
    TavelinAppsView* m_panel = nullptr;
};
