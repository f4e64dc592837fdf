// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QString>

class GlobalViewModel;
class PrefModelConfViewModel;
class PrefViewModel;
class QWidget;

// What a preferences page is given each time the window brings it up: its
// tab, the window's PrefViewModel (the same object for every page), the state
// object the window serves, and the inputs some pages need, made when the
// page asks for them:
// - the general page: the state object;
// - the models page: a new model manager for this bring-up of the page,
//   which the page widget owns once it is built; a new page starts with no
//   row selected.
// Lives while PrefView builds one page. Main thread.
class PrefPageContext final
{
public:
    PrefPageContext(QString tabId, PrefViewModel& prefViewModel, GlobalViewModel& globalViewModel);
    ~PrefPageContext();
    PrefPageContext(const PrefPageContext&) = delete;
    PrefPageContext& operator=(const PrefPageContext&) = delete;

    const QString& tabId() const { return m_tabId; }
    PrefViewModel& prefViewModel() const { return m_prefViewModel; }
    GlobalViewModel& globalViewModel() const { return m_globalViewModel; }
    // Made on the first call; the same manager for later calls of this
    // context.
    PrefModelConfViewModel& modelManager();
    // Whether modelManager() has made a manager.
    bool hasModelManager() const { return m_modelManager != nullptr; }

    // Hands what was made for the page to the built page (PrefView does
    // this); a manager nobody took goes with the context.
    void adoptInto(QWidget* page);

private:
    QString m_tabId;
    PrefViewModel& m_prefViewModel;
    GlobalViewModel& m_globalViewModel;
    std::unique_ptr<PrefModelConfViewModel> m_modelManager;
};
