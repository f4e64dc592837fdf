// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefView.h"

#include <QVBoxLayout>

#include "views/PrefPageContext.h"
#include "views/PrefPages.h"
#include "views/PrefViewModel.h"

PrefView::PrefView(PrefViewModel* prefViewModel, GlobalViewModel& globalViewModel, QWidget* parent)
    : QWidget(parent)
    , m_prefViewModel(prefViewModel)
    , m_globalViewModel(globalViewModel)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("prefView"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(prefViewModel, &PrefViewModel::selectedTabChanged, this, &PrefView::showPage);
    showPage(prefViewModel->selectedTab());
}

void PrefView::showPage(const QString& tabId)
{
    if (m_page) {
        // The change may come from inside the old page: it goes once the
        // event that asked for it is over.
        m_layout->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
        m_page = nullptr;
    }
    PrefPageContext context(tabId, *m_prefViewModel, m_globalViewModel);
    QWidget* page = PrefPages::makePage(context);
    if (page) {
        context.adoptInto(page);
        m_layout->addWidget(page);
        m_page = page;
    }
    emit pageChanged(tabId);
}
