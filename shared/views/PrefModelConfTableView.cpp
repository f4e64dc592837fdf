// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefModelConfTableView.h"

#include <algorithm>
#include <cstdlib>

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>

#include "interface/modifiers/ViewModifiers.h"
#include "models/PrefModelConfTableModel.h"
#include "models/PrefModelConfViewModel.h"
#include "views/ModelButtonColumnView.h"
#include "views/ModelDescColumnView.h"
#include "views/SecondaryTextDelegate.h"

namespace
{

// Rows are never lower than this.
constexpr int minimumRowHeight = 28;

// Spreads amount (positive to widen, negative to narrow) over the columns in
// proportion to each one's room in that direction; the pixels the rounding
// leaves go one at a time to the first columns that still have room.
void spread(QList<int>& widths, QList<int> room, int amount)
{
    // The whole room in the wanted direction. At zero nothing can move, and the return below also
    // protects the division by it.
    int total = 0;
    for (int r : room)
        total += r;
    if (total <= 0 || amount == 0)
        return;
    const int sign = amount > 0 ? 1 : -1;
    // Asking for more than the room there is gives just the room, so no column passes its limit.
    const int wanted = std::min(std::abs(amount), total);
    int given = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        // Rounded down, and computed in 64 bits because the product of two widths could pass the
        // range of int. With rooms 10, 20 and 30 and an amount of 20, the shares are 3, 6 and 10,
        // which is 19; the loop below gives the missing pixel to the first column, for 4, 6 and
        // 10.
        const int share = int(qint64(wanted) * room[i] / total);
        widths[i] += sign * share;
        room[i] -= share;
        given += share;
    }
    // One pass is enough: each column loses less than a pixel to the rounding, and a column that
    // lost something still has room for one more.
    for (qsizetype i = 0; given < wanted && i < widths.size(); ++i) {
        if (room[i] > 0) {
            widths[i] += sign;
            ++given;
        }
    }
}

} // namespace

// Starts from the ideal widths, or the minimum where a column has no ideal, and then widens or
// narrows to reach the available width. A column that starts at its minimum has no room to narrow,
// so the others give way. Below the sum of the minimums the result stays wider than the view, and
// above the sum of the maximums it stays narrower.
QList<int> PrefModelConfTableView::columnWidths(int available)
{
    QList<int> widths;
    int start = 0;
    for (const ColumnWidth& limits : columnWidthLimits) {
        widths << limits.ideal.value_or(limits.minimum);
        start += widths.last();
    }
    QList<int> room;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        const ColumnWidth& limits = columnWidthLimits[size_t(i)];
        // Room is measured in one direction for all columns: up to the maximum when there is width
        // to spare, down to the minimum when it is short.
        room << (available >= start ? limits.maximum - widths[i] : widths[i] - limits.minimum);
    }
    spread(widths, room, available - start);
    return widths;
}

PrefModelConfTableView::PrefModelConfTableView(
    PrefModelConfViewModel& viewModel, PrefViewModel& prefViewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_prefViewModel(prefViewModel)
    , m_tableModel(new PrefModelConfTableModel(viewModel, this))
    , m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("prefModelsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_table);

    m_table->setObjectName(QStringLiteral("modelTable"));
    // Set before the index widgets and the selection connection below: both belong to the model in
    // place, and setModel gives the table a new selection model.
    m_table->setModel(m_tableModel);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setAlternatingRowColors(true);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = m_table->horizontalHeader();
    // Fixed only stops the user from dragging; setColumnWidth still works, and updateColumnWidths
    // is the one place here that sets the widths.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    header->setHighlightSections(false);
    // A view does not own its delegate, so the table is given as the parent to have it deleted
    // with the table.
    m_table->setItemDelegateForColumn(PrefModelConfTableModel::sizeColumn, new SecondaryTextDelegate(m_table));

    for (int row = 0; row < m_tableModel->rowCount(); ++row) {
        const RModel model = *m_tableModel->model(row);
        // The cells leave clicks beside their buttons to the table, which
        // selects the row.
        m_table->setIndexWidget(
            m_tableModel->index(row, PrefModelConfTableModel::nameColumn), new ModelDescColumnView(model));
        m_table->setIndexWidget(m_tableModel->index(row, PrefModelConfTableModel::stateColumn),
            new ModelButtonColumnView(model, viewModel));
    }

    // The name and button cells are widgets with their own copy of the row's data to show, so a
    // change in the model has to be passed on to them by hand.
    connect(m_tableModel,
        &PrefModelConfTableModel::dataChanged,
        this,
        [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            onRowsChanged(topLeft.row(), bottomRight.row());
        });
    connect(m_table->selectionModel(),
        &QItemSelectionModel::selectionChanged,
        this,
        &PrefModelConfTableView::onSelectionChanged);
    // The viewport is watched rather than this widget, because its width also changes when a
    // vertical scroll bar comes or goes.
    m_table->viewport()->installEventFilter(this);
    ViewModifiers::onAppearOnce(this, [this] { selectFirstRow(); });
    updateColumnWidths();
}

PrefModelConfTableView::~PrefModelConfTableView() = default;

// The selection is kept in the table alone and handed out as the object key, which callers can
// hold without knowing the row.
std::optional<quint64> PrefModelConfTableView::selection() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().data(PrefModelConfTableModel::ObjectKeyRole).value<quint64>();
}

// An empty value and a key that no row has both end in row -1 and clear the selection.
void PrefModelConfTableView::setSelection(std::optional<quint64> objectKey)
{
    const int row = objectKey ? m_tableModel->rowOf(*objectKey) : -1;
    if (row < 0) {
        m_table->clearSelection();
        return;
    }
    // Moves the current index along with the selection, so the arrow keys go on from this row.
    m_table->selectionModel()->setCurrentIndex(
        m_tableModel->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Null when the row has no such cell widget, so callers test the result; buttonCell does the same.
ModelDescColumnView* PrefModelConfTableView::descCell(int row) const
{
    return qobject_cast<ModelDescColumnView*>(
        m_table->indexWidget(m_tableModel->index(row, PrefModelConfTableModel::nameColumn)));
}

ModelButtonColumnView* PrefModelConfTableView::buttonCell(int row) const
{
    return qobject_cast<ModelButtonColumnView*>(
        m_table->indexWidget(m_tableModel->index(row, PrefModelConfTableModel::stateColumn)));
}

bool PrefModelConfTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        updateColumnWidths();
    // The event is only observed. The base class result lets it go on to the viewport.
    return QWidget::eventFilter(watched, event);
}

// The range includes last. The heights are worked out again afterwards, because new content can
// make a cell need a different height.
void PrefModelConfTableView::onRowsChanged(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const std::optional<RModel> model = m_tableModel->model(row);
        if (!model)
            continue;
        if (ModelDescColumnView* desc = descCell(row))
            desc->setModel(*model);
        if (ModelButtonColumnView* buttons = buttonCell(row))
            buttons->setModel(*model);
    }
    updateRowHeights();
}

// Table selection does not reach the cell widgets by itself, so each one is told its state, the
// deselected ones too. The signal is emitted last, when the cells already agree with selection().
void PrefModelConfTableView::onSelectionChanged()
{
    const std::optional<quint64> selected = selection();
    for (int row = 0; row < m_tableModel->rowCount(); ++row) {
        const bool isSelected = selected && m_tableModel->model(row)->objectKey == *selected;
        if (ModelDescColumnView* desc = descCell(row))
            desc->setSelected(isSelected);
        if (ModelButtonColumnView* buttons = buttonCell(row))
            buttons->setSelected(isSelected);
    }
    emit selectionChanged();
}

void PrefModelConfTableView::updateColumnWidths()
{
    const QList<int> widths = columnWidths(m_table->viewport()->width());
    for (qsizetype column = 0; column < widths.size(); ++column) {
        // Setting only what differs spares the header needless layout work on each step of a
        // resize.
        if (m_table->columnWidth(int(column)) != widths[column])
            m_table->setColumnWidth(int(column), widths[column]);
    }
    // Must follow the widths: the description's height depends on the width of the name column.
    updateRowHeights();
}

// Each row takes the largest of the minimum, the description's height at the current column width
// and the buttons' preferred height. With 44 and 30 the row is 44 high; with 20 and 24 it is 28.
void PrefModelConfTableView::updateRowHeights()
{
    const int nameWidth = m_table->columnWidth(PrefModelConfTableModel::nameColumn);
    for (int row = 0; row < m_tableModel->rowCount(); ++row) {
        int height = minimumRowHeight;
        if (const ModelDescColumnView* desc = descCell(row))
            height = std::max(height, desc->heightForWidth(nameWidth));
        if (const ModelButtonColumnView* buttons = buttonCell(row))
            height = std::max(height, buttons->sizeHint().height());
        if (m_table->rowHeight(row) != height)
            m_table->setRowHeight(row, height);
    }
}

// Runs once, when the page first appears, and replaces a selection made before that. An empty
// model is left without a selection.
void PrefModelConfTableView::selectFirstRow()
{
    if (m_tableModel->rowCount() > 0)
        setSelection(m_tableModel->model(0)->objectKey);
}
