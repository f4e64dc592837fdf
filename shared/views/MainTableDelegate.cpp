// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/MainTableDelegate.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "interface/theme/TextStyle.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ImgTaskListModel.h"
#include "views/ImageCellView.h"
#include "views/ImgStateView.h"
#include "views/TableCellStyle.h"

namespace
{

// Draws the task table's cells and handles their clicks and tooltips without a widget per cell. A
// row's value is read afresh from the model where it is needed and wrapped in a short-lived cell
// view, so nothing about a row is kept between calls. Painting, hit testing and tooltips share the
// same rectangle helpers, which keeps the clickable areas where the pixels are. The thumbnail
// switch and the spinner step are set from outside, and their setters do not repaint: the caller
// updates the viewport.
ImgTaskVM rowOf(const QModelIndex& index) { return index.data(ImgTaskListModel::RowRole).value<ImgTaskVM>(); }

} // namespace

MainTableDelegate::MainTableDelegate(
    ThumbnailCache& thumbnails, const GlobalViewModel& globalViewModel, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_thumbnails(thumbnails)
    , m_globalViewModel(globalViewModel)
{
}

QRectF MainTableDelegate::thumbnailRect(const QRect& cell) const
{
    if (!m_showsThumbnails)
        return {};
    // Centred vertically: in a cell 68 high the gap above is (68 - 60) / 2.0 = 4. In a cell lower
    // than the square the offset is negative and the square reaches past both edges.
    return { double(cell.left() + leadingInset), cell.top() + (cell.height() - imgWH) / 2.0, imgWH, imgWH };
}

QRect MainTableDelegate::nameTextRect(const QRect& cell) const
{
    // In a cell that starts at 0 the thumbnail spans 6 to 66, so the text starts at 66 + 8 = 74;
    // without thumbnails it starts at 6.
    const int left = m_showsThumbnails ? qRound(thumbnailRect(cell).right()) + spacing : cell.left() + leadingInset;
    // QRect::right() is left + width - 1, hence the + 1. A cell 200 wide at 0 leaves 199 + 1 - 6 -
    // 74 = 120 for the text; a column too narrow gives width 0, not a negative one.
    return { left, cell.top(), std::max(0, cell.right() + 1 - leadingInset - left), cell.height() };
}

void MainTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The background (selection, alternate rows) as the style draws it; the
    // table shows no focused cell.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // initStyleOption() has filled in the display text; left there, the style would draw it
    // underneath the text painted below.
    background.text.clear();
    background.state &= ~QStyle::State_HasFocus;
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QRect& cell = option.rect;
    const ImgTaskVM row = rowOf(index);
    switch (index.column()) {
    case ImgTaskListModel::nameColumn:
        if (m_showsThumbnails)
            ImageCellView(row, imgWH, imgCorner).paint(*painter, thumbnailRect(cell).topLeft(), m_thumbnails);
        TableCellStyle::drawText(*painter,
            nameTextRect(cell),
            index.data().toString(),
            option.font,
            TableCellStyle::textColor(option.palette, selected));
        break;
    case ImgTaskListModel::sizeColumn:
    case ImgTaskListModel::dimensionsColumn:
        TableCellStyle::drawText(*painter,
            cell.adjusted(leadingInset, 0, -leadingInset, 0),
            index.data().toString(),
            TextStyle::footnote(),
            TableCellStyle::tertiaryColor(option.palette, selected));
        break;
    case ImgTaskListModel::stateColumn:
        ImgStateView(row).paint(*painter, cell, option.palette, option.font, selected, m_spinnerStep, widget);
        break;
    default:
        break;
    }
}

bool MainTableDelegate::isOnControl(const QModelIndex& index, const QRect& cell, const QPoint& pos) const
{
    switch (index.column()) {
    case ImgTaskListModel::nameColumn:
        return m_showsThumbnails && thumbnailRect(cell).contains(pos);
    case ImgTaskListModel::stateColumn:
        return ImgStateView(rowOf(index)).eyeButtonRect(cell).contains(pos);
    default:
        return false;
    }
}

bool MainTableDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    if (mouse->button() != Qt::LeftButton || !isOnControl(index, option.rect, pos))
        return false;
    const ImgTaskVM row = rowOf(index);
    // isOnControl() is true in the name and state columns only, so the other branch is the state
    // column.
    if (index.column() == ImgTaskListModel::nameColumn) {
        ImageCellView(row, imgWH, imgCorner).open();
    } else {
        ImgStateView(row).pressEye(m_globalViewModel.outputFolder());
    }
    return true;
}

// Measures with the font and rectangle paint() uses for the name, so the answer follows what is
// drawn. The size and dimensions columns have no tooltip.
QString MainTableDelegate::elidedText(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    switch (index.column()) {
    case ImgTaskListModel::nameColumn: {
        const QString name = index.data().toString();
        return TableCellStyle::isElided(name, option.font, nameTextRect(option.rect).width()) ? name : QString();
    }
    case ImgTaskListModel::stateColumn: {
        const ImgStateView state(rowOf(index));
        const QString& message = state.img().errorMsg();
        const QRect room = state.messageRect(option.rect);
        return !room.isEmpty() && TableCellStyle::isElided(message, option.font, room.width()) ? message : QString();
    }
    default:
        return {};
    }
}

bool MainTableDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = elidedText(option, index);
    if (text.isEmpty()) {
        // Takes away a tooltip still showing from the cell the pointer came from.
        QToolTip::hideText();
        return false;
    }
    // Given the cell's rectangle, Qt hides the tooltip as soon as the pointer leaves the cell.
    QToolTip::showText(event->globalPos(), text, view, option.rect);
    return true;
}
