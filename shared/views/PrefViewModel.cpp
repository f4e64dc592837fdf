// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefViewModel.h"

#include "views/PrefTabs.h"

// Holds the selected tab and announces it only when it really changes.
PrefViewModel::PrefViewModel(QObject* parent)
    : QObject(parent)
    , m_selectedTab(PrefTabs::prefGenerate)
{
}

void PrefViewModel::setSelectedTab(const QString& tab)
{
    // Without this, choosing the current tab again would make PrefView rebuild its page.
    if (m_selectedTab == tab)
        return;
    m_selectedTab = tab;
    emit selectedTabChanged(tab);
}
