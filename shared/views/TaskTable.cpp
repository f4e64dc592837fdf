// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/TaskTable.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "views/MainTableDelegate.h"

// Sets up a row-selecting, read-only table view and decides which mouse events may change its
// selection. The view asks selectionCommand what an event does to the selection, and right-button
// events and clicks on a cell's control get NoUpdate. isOnControl supplies that hit test from the
// delegate, and mouseDoubleClickEvent uses it too, to choose between a plain press and the base's
// double click, which leads to primaryAction.
TaskTable::TaskTable(QWidget* parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("mainTable"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Emitted by the base only for a double click on the row pressed first.
    connect(this, &QAbstractItemView::doubleClicked, this, &TaskTable::primaryAction);
}

MainTableDelegate* TaskTable::cellDelegate() const { return m_delegate; }

// Must not be null. setItemDelegate takes no ownership, so the parent set here ties the delegate's
// lifetime to the table.
void TaskTable::setCellDelegate(MainTableDelegate* delegate)
{
    m_delegate = delegate;
    delegate->setParent(this);
    setItemDelegate(delegate);
}

bool TaskTable::isOnControl(const QModelIndex& index, const QPoint& pos) const
{
    // Both visualRect and pos are in viewport coordinates.
    return m_delegate && index.isValid() && m_delegate->isOnControl(index, visualRect(index), pos);
}

QItemSelectionModel::SelectionFlags TaskTable::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    if (event) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            // Both tests are needed: a move reports NoButton in button(), and a release no longer
            // has its button in buttons().
            if (mouse->button() == Qt::RightButton || mouse->buttons().testFlag(Qt::RightButton))
                return QItemSelectionModel::NoUpdate;
            // Moves are left out so that a drag selection keeps extending while it crosses a
            // control.
            if (event->type() != QEvent::MouseMove && isOnControl(index, mouse->position().toPoint()))
                return QItemSelectionModel::NoUpdate;
            break;
        }
        default:
            break;
        }
    }
    return QTableView::selectionCommand(index, event);
}

void TaskTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double click on a control is a second click on it, and other buttons
    // have no double click: both go on as a press.
    if (event->button() != Qt::LeftButton || isOnControl(index, event->position().toPoint())) {
        // The event keeps its MouseButtonDblClick type, so selectionCommand has to handle that
        // type as well.
        mousePressEvent(event);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}
