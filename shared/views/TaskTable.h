// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableView>

class MainTableDelegate;

// The table inside MainTableView: whole rows, several at a time, no sorting,
// no moved columns, no editing. A right press never changes the selection
// (the context menu acts on the selection as it is), and a press on a
// cell's control (thumbnail, eye button) works the control without changing
// it either. A left double click elsewhere on a row asks for the row's
// primary action. Main thread.
class TaskTable final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskTable)

public:
    explicit TaskTable(QWidget* parent = nullptr);

    // The delegate that paints every cell; owned by the table.
    MainTableDelegate* cellDelegate() const;
    void setCellDelegate(MainTableDelegate* delegate);

signals:
    // A left double click on the row of index, outside the cell's controls.
    void primaryAction(const QModelIndex& index);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool isOnControl(const QModelIndex& index, const QPoint& pos) const;

    MainTableDelegate* m_delegate = nullptr;
};
