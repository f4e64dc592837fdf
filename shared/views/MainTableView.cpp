// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/MainTableView.h"

#include <algorithm>
#include <cmath>

#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "foundation/system/SettingsStore.h"
#include "interface/modifiers/PaintedOverlay.h"
#include "interface/progress/ProgressSpinner.h"
#include "interface/modifiers/ViewModifiers.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ImgTaskListModel.h"
#include "settings/Keys.h"
#include "views/MainContextMenu.h"
#include "views/MainTableDelegate.h"
#include "views/TaskTable.h"
#include "views/ThumbnailCache.h"

// Ties the task table to the state object's list and selection and keeps the cells' drawing up to
// date. A user's selection goes through readSelection() to the ids, and a change of the ids comes
// back through showSelection(); two flags and a comparison of id sets keep the two from feeding
// each other. One timer turns the spinners of all rows and runs only while a row is processing and
// the view is visible. The order in the constructor matters: list signals are connected on both
// sides of setModel(), to run before and after the table's own handling.
MainTableView::MainTableView(GlobalViewModel& globalViewModel, double corner, QWidget* parent)
    : QWidget(parent)
    , m_globalViewModel(globalViewModel)
    , m_corner(corner)
{
    setObjectName(QStringLiteral("mainTableView"));
    // Thumbnails as sharp as the screen shows them.
    const int side = int(std::ceil(MainTableDelegate::imgWH * std::max(1.0, devicePixelRatioF())));
    // At a pixel ratio of 1.5 the side is 60 * 1.5 = 90 pixels; a ratio below 1 counts as 1.
    m_thumbnails = new ThumbnailCache(side, this);
    m_table = new TaskTable(this);
    m_delegate = new MainTableDelegate(*m_thumbnails, m_globalViewModel);
    m_table->setCellDelegate(m_delegate);
    m_menu = new MainContextMenu(m_globalViewModel, this);

    ImgTaskListModel* rows = m_globalViewModel.rowsModel();
    // Connected before the table's selection model exists, so these run
    // before it drops the rows that go from its selection.
    connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { m_rowsChanging = true; });
    connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_rowsChanging = true; });
    m_table->setModel(rows);
    // And these after it has done so.
    connect(rows, &QAbstractItemModel::rowsRemoved, this, [this] { m_rowsChanging = false; });
    connect(rows, &QAbstractItemModel::modelReset, this, [this] {
        m_rowsChanging = false;
        // A reset clears the table's selection while the ids stay, so the selection is written
        // again from them.
        showSelection();
    });
    connect(rows, &ImgTaskListModel::rowsChanged, this, &MainTableView::updateSpinner);

    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(ImgTaskListModel::nameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(ImgTaskListModel::sizeColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(ImgTaskListModel::dimensionsColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(ImgTaskListModel::stateColumn, QHeaderView::Stretch);
    header->resizeSection(ImgTaskListModel::sizeColumn, sizeColumnWidth);
    header->resizeSection(ImgTaskListModel::dimensionsColumn, dimensionsColumnWidth);

    // Has to follow setModel(), which creates the selection model. Setting a model again would
    // create another one, and this connection would stay with the old.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MainTableView::readSelection);
    connect(&m_globalViewModel, &GlobalViewModel::selectionQARowsChanged, this, &MainTableView::showSelection);
    connect(m_table, &QWidget::customContextMenuRequested, this, &MainTableView::showContextMenu);
    connect(m_table, &TaskTable::primaryAction, this, &MainTableView::openRow);
    connect(
        m_thumbnails, &ThumbnailCache::thumbnailReady, this, [this] { repaintColumn(ImgTaskListModel::nameColumn); });
    connect(&SettingsStore::standard(), &SettingsStore::changed, this, [this](const QString& key) {
        if (key == Keys::previewImageCell.name)
            applyPreviewSetting();
    });
    m_spinnerTimer.setInterval(ProgressSpinner::stepIntervalMs);
    connect(&m_spinnerTimer, &QTimer::timeout, this, &MainTableView::stepSpinner);

    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(0);
    stack->addWidget(m_table);
    m_table->setFrameShape(QFrame::NoFrame);
    if (m_corner > 0) {
        stack->setContentsMargins(0, 0, 0, 0);
        // The corners outside the rounded shape take the colour behind the
        // table, drawn over the header, rows and scroll bar alike.
        new PaintedOverlay(m_table, [this](QPainter& painter, const QRect& rect) {
            QPainterPath outside;
            outside.addRect(QRectF(rect));
            outside = outside.subtracted(ViewModifiers::roundedRectPath(QRectF(rect), m_corner));
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(outside, palette().color(QPalette::Window));
        });
    } else {
        stack->setContentsMargins(0, squarePadding, 0, squarePadding);
    }

    // No change signal has arrived yet, so the setting and the ids are read once here.
    applyPreviewSetting();
    showSelection();
}

MainTableView::~MainTableView() = default;

// Replaces the ids with those of the rows selected in the table, so a change by the user also
// drops ids that have no row in the list.
void MainTableView::readSelection()
{
    if (m_showingSelection || m_rowsChanging)
        return;
    QSet<QString> ids;
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    for (const QModelIndex& row : selected)
        ids.insert(row.data(ImgTaskListModel::IdRole).toString());
    m_globalViewModel.setSelectionQARows(ids);
}

// Walks the list once and joins neighbouring selected rows into ranges. Ids without a row are
// passed over here but stay in the state object.
void MainTableView::showSelection()
{
    const ImgTaskListModel* rows = m_globalViewModel.rowsModel();
    const QSet<QString> ids = m_globalViewModel.selectionQARows();
    const int lastColumn = rows->columnCount() - 1;
    // Runs of selected rows, each one range.
    QItemSelection selection;
    QSet<QString> wanted;
    int first = -1;
    // Goes one position past the last row, where selected is false, so that a run reaching the end
    // is closed too. With rows 1, 2 and 4 of five selected (counted from 0), the ranges are 1 to
    // 2, closed at position 3, and 4 to 4, closed at position 5.
    for (int position = 0; position <= rows->rowCount(); ++position) {
        const bool selected = position < rows->rowCount() && ids.contains(rows->rows().at(position).id());
        if (selected)
            wanted.insert(rows->rows().at(position).id());
        if (selected && first < 0)
            first = position;
        if (!selected && first >= 0) {
            // The range spans all columns because selectedRows() reports only rows selected in
            // every column.
            selection.select(rows->index(first, 0), rows->index(position - 1, lastColumn));
            first = -1;
        }
    }
    // The ids the user's own selection wrote come back here: the table is
    // left as it is then.
    QSet<QString> shown;
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    for (const QModelIndex& row : selected)
        shown.insert(row.data(ImgTaskListModel::IdRole).toString());
    if (shown == wanted)
        return;
    // select() emits selectionChanged before it returns. Without the flag readSelection() would
    // then write back only the ids that have a row, and the others would be lost.
    m_showingSelection = true;
    m_table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_showingSelection = false;
}

void MainTableView::showContextMenu(const QPoint& pos)
{
    if (!m_menu->hasVisibleEntries())
        return;
    // The position arrives in the viewport's coordinates, not the table's, so it is mapped from
    // there.
    m_menu->popup(m_table->viewport()->mapToGlobal(pos));
}

// With three rows selected, a double click on one of them opens nothing, while one on a fourth row
// opens that row alone.
void MainTableView::openRow(const QModelIndex& index)
{
    // The rows acted on: the selection when the row is in it, else the row.
    const QString id = index.data(ImgTaskListModel::IdRole).toString();
    QSet<QString> ids = m_globalViewModel.selectionQARows();
    if (!ids.contains(id))
        ids = { id };
    // The single id left is always this row's: either it was in the selection or it has just
    // replaced it.
    if (ids.size() == 1)
        m_globalViewModel.openResultsWithSystemApp(id);
}

void MainTableView::applyPreviewSetting()
{
    const bool shows = SettingsStore::standard().get(Keys::previewImageCell);
    // Delegate and row height have to change together: a thumbnail of 60 fits a row of 68 but not
    // one of 28. The delegate does not repaint by itself, hence the update at the end.
    m_delegate->setShowsThumbnails(shows);
    m_table->verticalHeader()->setDefaultSectionSize(shows ? thumbnailRowHeight : plainRowHeight);
    m_table->viewport()->update();
}

// Rows may have begun processing while the view was hidden and the timer held still, so the check
// is made again.
void MainTableView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateSpinner();
}

void MainTableView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateSpinner();
}

void MainTableView::updateSpinner()
{
    const QList<ImgTaskVM>& rows = m_globalViewModel.rowsModel()->rows();
    const bool processing = std::any_of(
        rows.cbegin(), rows.cend(), [](const ImgTaskVM& row) { return row.state() == ImgProcessState::processing; });
    // A running timer is left alone: starting it again would restart its interval, and frequent
    // row changes could hold the next step back.
    if (!processing || !isVisible()) {
        m_spinnerTimer.stop();
    } else if (!m_spinnerTimer.isActive()) {
        m_spinnerTimer.start();
    }
}

void MainTableView::stepSpinner()
{
    m_spinnerStep = (m_spinnerStep + 1) % ProgressSpinner::spokeCount;
    m_delegate->setSpinnerStep(m_spinnerStep);
    repaintColumn(ImgTaskListModel::stateColumn);
}

// Covers the column's full visible height but no other column, so a spinner step does not redraw
// the thumbnails.
void MainTableView::repaintColumn(int column)
{
    QWidget* viewport = m_table->viewport();
    viewport->update(m_table->columnViewportPosition(column), 0, m_table->columnWidth(column), viewport->height());
}
