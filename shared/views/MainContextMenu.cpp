// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/MainContextMenu.h"

#include <algorithm>

#include "foundation/text/MText.h"
#include "interface/symbols/Symbols.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/AppText.h"

// Builds the table's context menu once and afterwards only changes which of its entries are
// visible. A click goes straight to the state object, whose change signals lead back to refresh(),
// the one place that decides what shows. The owner asks hasVisibleEntries() before popping the
// menu up.
MainContextMenu::MainContextMenu(GlobalViewModel& globalViewModel, QWidget* parent)
    : QMenu(parent)
    , m_globalViewModel(globalViewModel)
{
    setObjectName(QStringLiteral("mainContextMenu"));
    // The order of these calls is the order of the entries in the menu.
    m_add = entry(QStringLiteral("menuAdd"), QStringLiteral("plus.app"), MText::sysAdd());
    m_reset = entry(QStringLiteral("menuReset"), QStringLiteral("arrow.uturn.backward"), MText::sysReset());
    m_turnResultToNewTask = entry(QStringLiteral("menuTurnResultToNewTask"),
        QStringLiteral("plus.viewfinder"),
        AppText::textTurnResultToNewTask());
    m_cleanDivider = addSeparator();
    m_clean = entry(QStringLiteral("menuClean"), QStringLiteral("trash"), MText::sysClean());
    m_removeDivider = addSeparator();
    m_remove = entry(QStringLiteral("menuRemove"), QStringLiteral("delete.left"), MText::sysRemove());

    connect(m_add, &QAction::triggered, &m_globalViewModel, &GlobalViewModel::chooseImages);
    connect(m_reset, &QAction::triggered, &m_globalViewModel, &GlobalViewModel::resetSelectedImgs);
    connect(m_turnResultToNewTask, &QAction::triggered, &m_globalViewModel, &GlobalViewModel::turnResultToNewTask);
    // Emptying the list also empties the board a running task takes its rows
    // from, so the rows it has not reached are not processed afterwards.
    connect(m_clean, &QAction::triggered, &m_globalViewModel, [this] { m_globalViewModel.setActionImgs({}); });
    connect(m_remove, &QAction::triggered, &m_globalViewModel, &GlobalViewModel::removeSelectedImgs);

    // refresh() reads exactly these two values, so both signals have to reach it; the direct call
    // below sets the state the menu starts with.
    connect(&m_globalViewModel, &GlobalViewModel::isQuickActionChanged, this, &MainContextMenu::refresh);
    connect(&m_globalViewModel, &GlobalViewModel::selectionQARowsChanged, this, &MainContextMenu::refresh);
    refresh();
}

// addAction() makes the menu the action's owner, so the stored pointers stay valid as long as the
// menu does.
QAction* MainContextMenu::entry(const QString& objectName, const QString& symbol, const QString& text)
{
    QAction* action = addAction(Symbols::icon(symbol), text);
    action->setObjectName(objectName);
    return action;
}

// Recomputes both groups from the state object at each call, so the order and number of signals do
// not matter.
void MainContextMenu::refresh()
{
    const bool mainProgram = !m_globalViewModel.isQuickAction();
    for (QAction* action : { m_add, m_reset, m_turnResultToNewTask, m_cleanDivider, m_clean })
        action->setVisible(mainProgram);
    const bool selected = !m_globalViewModel.selectionQARows().isEmpty();
    m_removeDivider->setVisible(selected);
    m_remove->setVisible(selected);
}

bool MainContextMenu::hasVisibleEntries() const
{
    // Dividers do not count. In the Quick Action program with nothing selected every action is
    // hidden and the result is false.
    const QList<QAction*> all = actions();
    return std::any_of(
        all.cbegin(), all.cend(), [](const QAction* action) { return action->isVisible() && !action->isSeparator(); });
}
