// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QRect>

#include "pipeline/ImgTaskVM.h"

class QFont;
class QPainter;
class QPalette;
class QWidget;

// The state cell of one row in the last column of the task table, by the
// row's state: nothing while inited or waiting; the small spinner while
// processing; the green check mark and an eye button once finished (the
// button opens the row through ImgTaskVM::openWithSystemApp); the yellow
// warning and the row's message after an error. The size warning is not
// shown. The table's delegate makes one for the row it paints. Main thread.
class ImgStateView final
{
public:
    // Space before the first item, between the items (spacing 10 after the
    // check mark), and the eye button's size.
    static constexpr int leadingInset = 6;
    static constexpr int spacing = 8;
    static constexpr int finishedSpacing = 10;
    static constexpr int eyeButtonWidth = 30;
    static constexpr int eyeButtonHeight = 20;
    static constexpr int eyeSymbolSize = 12;

    explicit ImgStateView(ImgTaskVM img);

    const ImgTaskVM& img() const { return m_img; }

    // Draws the content over the cell's background. spinnerStep is the step
    // of the table's turning spinners; widget gives the style of the button.
    void paint(QPainter& painter,
        const QRect& cell,
        const QPalette& palette,
        const QFont& font,
        bool selected,
        int spinnerStep,
        const QWidget* widget) const;
    // The eye button of a finished row; empty in the other states.
    QRect eyeButtonRect(const QRect& cell) const;
    // The room of the message of a failed row; empty in the other states.
    QRect messageRect(const QRect& cell) const;
    // The eye button's action: opens the row, reaching its result through
    // the output folder given.
    void pressEye(const std::optional<Url>& outputFolder) const;

private:
    // The square of the leading symbol or spinner of that side.
    QRect leadingSquare(const QRect& cell, int side) const;

    ImgTaskVM m_img;
};
