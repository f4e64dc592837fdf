// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefPageContext.h"

#include <utility>

#include <QWidget>

#include "models/PrefModelConfViewModel.h"

// Carries the inputs for one page and creates the model manager on demand, holding it until
// adoptInto() passes it on.
PrefPageContext::PrefPageContext(QString tabId, PrefViewModel& prefViewModel, GlobalViewModel& globalViewModel)
    : m_tabId(std::move(tabId))
    , m_prefViewModel(prefViewModel)
    , m_globalViewModel(globalViewModel)
{
}

PrefPageContext::~PrefPageContext() = default;

PrefModelConfViewModel& PrefPageContext::modelManager()
{
    if (!m_modelManager)
        m_modelManager = std::make_unique<PrefModelConfViewModel>();
    return *m_modelManager;
}

void PrefPageContext::adoptInto(QWidget* page)
{
    // release() empties the unique_ptr, so the page becomes the manager's one owner and
    // hasModelManager() turns false afterwards.
    if (m_modelManager && page)
        m_modelManager.release()->setParent(page);
}
