// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/ImgStateView.h"

#include <utility>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "interface/progress/ProgressSpinner.h"
#include "interface/symbols/Symbols.h"
#include "views/MColor.h"
#include "views/MViews.h"
#include "views/TableCellStyle.h"

// Paints a task row's state cell and works out where its parts lie. paint() chooses one branch by
// the row's state and takes its positions from the same rectangle methods that callers can use, so
// the button drawn and the button area reported agree. Only the row is kept; the cell's rectangle
// comes with each call.
ImgStateView::ImgStateView(ImgTaskVM img)
    : m_img(std::move(img))
{
}

QRect ImgStateView::leadingSquare(const QRect& cell, int side) const
{
    // Centred vertically, with an odd spare pixel going below: side 14 in a cell 25 high leaves 5
    // above and 6 below.
    return { cell.left() + leadingInset, cell.top() + (cell.height() - side) / 2, side, side };
}

QRect ImgStateView::eyeButtonRect(const QRect& cell) const
{
    if (m_img.state() != ImgProcessState::finished)
        return {};
    const QRect check = leadingSquare(cell, MViews::symbolSize);
    // QRect::right() is the last pixel inside, hence the + 1. In a cell starting at 0 the check
    // mark covers 6 to 19 and the button starts at 30.
    return { check.right() + 1 + finishedSpacing,
        cell.top() + (cell.height() - eyeButtonHeight) / 2,
        eyeButtonWidth,
        eyeButtonHeight };
}

QRect ImgStateView::messageRect(const QRect& cell) const
{
    if (m_img.state() != ImgProcessState::error)
        return {};
    const QRect warning = leadingSquare(cell, MViews::symbolSize);
    const int left = warning.right() + 1 + spacing;
    // A cell at 0, 100 wide, leaves 100 - 6 - 28 = 66 for the text; one 30 wide would give -4, so
    // the width stops at 0.
    return { left, cell.top(), std::max(0, cell.right() + 1 - leadingInset - left), cell.height() };
}

void ImgStateView::paint(QPainter& painter,
    const QRect& cell,
    const QPalette& palette,
    const QFont& font,
    bool selected,
    int spinnerStep,
    const QWidget* widget) const
{
    switch (m_img.state()) {
    case ImgProcessState::inited:
    case ImgProcessState::waiting:
        return;
    case ImgProcessState::processing: {
        const int side = ProgressSpinner::diameter(ProgressSpinner::ControlSize::small);
        ProgressSpinner::paint(
            painter, leadingSquare(cell, side), spinnerStep, TableCellStyle::textColor(palette, selected));
        return;
    }
    case ImgProcessState::finished: {
        Symbols::paint(painter,
            leadingSquare(cell, MViews::symbolSize),
            QStringLiteral("checkmark"),
            MColor::systemGreen().toQColor());
        QStyleOptionButton button;
        button.rect = eyeButtonRect(cell);
        button.palette = palette;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        // No button widget exists here, only its drawing, so the style comes from the given widget
        // or, without one, from the application.
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, &painter, widget);
        // center() rounds down for even sizes, which the + 1 makes up for: a button from 30 to 59
        // has centre 44, so the eye covers 39 to 50 with 9 pixels on each side.
        const QRect symbol(button.rect.center().x() - eyeSymbolSize / 2 + 1,
            button.rect.center().y() - eyeSymbolSize / 2 + 1,
            eyeSymbolSize,
            eyeSymbolSize);
        // The eye lies on the button's face, not on the row's background, so it ignores the
        // selection.
        Symbols::paint(painter, symbol, QStringLiteral("eye"), TableCellStyle::tertiaryColor(palette, false));
        return;
    }
    case ImgProcessState::error: {
        Symbols::paint(painter,
            leadingSquare(cell, MViews::symbolSize),
            QStringLiteral("exclamationmark.triangle.fill"),
            MColor::systemYellow().toQColor());
        TableCellStyle::drawText(
            painter, messageRect(cell), m_img.errorMsg(), font, TableCellStyle::textColor(palette, selected));
        return;
    }
    }
}

void ImgStateView::pressEye(const std::optional<Url>& outputFolder) const { m_img.openWithSystemApp(outputFolder); }
