// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

class GlobalViewModel;

// The task table's context menu. Its entries act on the whole list or on
// the selection (selectionQARows), never on the row under the pointer:
//   add ("plus.app"), reset ("arrow.uturn.backward"), turn results into a
//   new task ("plus.viewfinder"), a divider, clean ("trash")  - not in the
//   Quick Action program;
//   a divider and remove ("delete.left")  - while rows are selected.
// Entries are shown or hidden as those fields change, never disabled. Clean
// empties the list; the selection and the task state stay as they are, and
// a running task processes none of the rows it had not reached.
// Main thread.
class MainContextMenu final : public QMenu
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainContextMenu)

public:
    explicit MainContextMenu(GlobalViewModel& globalViewModel, QWidget* parent = nullptr);

    QAction* addEntry() const { return m_add; }
    QAction* resetEntry() const { return m_reset; }
    QAction* turnResultToNewTaskEntry() const { return m_turnResultToNewTask; }
    QAction* cleanEntry() const { return m_clean; }
    QAction* removeEntry() const { return m_remove; }
    // Whether any entry is shown now; an empty menu is not shown at all.
    bool hasVisibleEntries() const;

private:
    QAction* entry(const QString& objectName, const QString& symbol, const QString& text);
    void refresh();

    GlobalViewModel& m_globalViewModel;
    QAction* m_add = nullptr;
    QAction* m_reset = nullptr;
    QAction* m_turnResultToNewTask = nullptr;
    QAction* m_cleanDivider = nullptr;
    QAction* m_clean = nullptr;
    QAction* m_removeDivider = nullptr;
    QAction* m_remove = nullptr;
};
