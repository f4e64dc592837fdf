// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefPageContext.h"

#include <utility>

#include <QWidget>

#include "models/PrefModelConfViewModel.h"
#include "pipeline/GlobalViewModel.h"

PrefPageContext::PrefPageContext(QString tabId, PrefViewModel& prefViewModel)
    : m_tabId(std::move(tabId))
    , m_prefViewModel(prefViewModel)
{
}

PrefPageContext::~PrefPageContext() = default;

GlobalViewModel& PrefPageContext::globalViewModel() const { return GlobalViewModel::shared(); }

PrefModelConfViewModel& PrefPageContext::modelManager()
{
    if (!m_modelManager)
        m_modelManager = std::make_unique<PrefModelConfViewModel>();
    return *m_modelManager;
}

void PrefPageContext::adoptInto(QWidget* page)
{
    if (m_modelManager && page)
        m_modelManager.release()->setParent(page);
}
