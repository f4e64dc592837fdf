// SPDX-License-Identifier: GPL-3.0-or-later
#include "TavelinAppsViewInWindow.h"

#include "interface/promotion/TavelinAppsView.h"

// Hands the panel to the scroll area, which owns it from then on and resizes it with the viewport,
// while m_content stays a plain pointer for content().
TavelinAppsViewInWindow::TavelinAppsViewInWindow(TavelinAppsView* content, QWidget* parent)
    : QScrollArea(parent)
    , m_content(content)
{
    setObjectName(QStringLiteral("tavelinAppsScroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidget(content);
}

TavelinAppsViewInWindow::~TavelinAppsViewInWindow() = default;
