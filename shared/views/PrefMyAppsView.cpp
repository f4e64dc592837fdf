// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefMyAppsView.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "interface/promotion/TavelinAppsView.h"

// Builds a page that is a single scroll area filling the widget, with the promotion panel as its
// content. The panel gets its application list from showApps() once, at construction, so the list
// does not change while the page lives.
PrefMyAppsView::PrefMyAppsView(PrefViewModel& /*prefViewModel*/, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("prefMyAppsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("myAppsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The panel takes the viewport's width, which matters because the horizontal bar is off and
    // wider content could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Made without a parent because setWidget() below gives it to the scroll area, which then
    // deletes it.
    m_panel = new TavelinAppsView(
        showApps(), QString::fromLatin1(goodDate), TavelinAppsViewDisplayPlace::tinyWithFeatures, nullptr);
    scroll->setWidget(m_panel);
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll);
}

PrefMyAppsView::~PrefMyAppsView() = default;

QList<MyAppsId> PrefMyAppsView::showApps()
{
    QList<MyAppsId> apps;
    for (const MyAppsId app : MyApps::allCases) {
        if (app != MyAppsId::pixeno && app != MyAppsId::unset)
            apps << app;
    }
    return apps;
}
