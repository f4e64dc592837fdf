// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

class GlobalViewModel;
class ThumbnailCache;

// Paints the four columns of the task table from the rows' values: the
// thumbnail (ImageCellView, while thumbnails are on) and the source's name,
// the size and dimensions in the tertiary colour and the footnote font, and
// the state (ImgStateView). Thumbnails come from the cache only: a delegate
// never reads a file. Clicks on the thumbnail and on the eye button act on
// them (the eye button reaches a result through the state object's output
// folder); long names and messages show whole as a tooltip. Main thread.
class MainTableDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainTableDelegate)

public:
    // The thumbnail's square and corner radius, and the text's space from
    // the cell's edge and from the thumbnail.
    static constexpr double imgWH = 60;
    static constexpr double imgCorner = 4;
    static constexpr int leadingInset = 6;
    static constexpr int spacing = 8;

    MainTableDelegate(ThumbnailCache& thumbnails, const GlobalViewModel& globalViewModel, QObject* parent = nullptr);

    bool showsThumbnails() const { return m_showsThumbnails; }
    void setShowsThumbnails(bool shows) { m_showsThumbnails = shows; }
    // The step the spinners of processing rows are drawn at.
    int spinnerStep() const { return m_spinnerStep; }
    void setSpinnerStep(int step) { m_spinnerStep = step; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event,
        QAbstractItemView* view,
        const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // The thumbnail's square in a name cell; empty while thumbnails are off.
    QRectF thumbnailRect(const QRect& cell) const;
    // Whether pos lies on a control of the cell at index (the thumbnail, the
    // eye button of a finished row): a press there works the control and
    // leaves the selection alone.
    bool isOnControl(const QModelIndex& index, const QRect& cell, const QPoint& pos) const;

protected:
    // A left click released on a control works it: the thumbnail opens the
    // file it shows, the eye button opens the row.
    bool editorEvent(QEvent* event,
        QAbstractItemModel* model,
        const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    // The text shown cut short in the cell, for its tooltip; empty when it
    // fits.
    QString elidedText(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect nameTextRect(const QRect& cell) const;

    ThumbnailCache& m_thumbnails;
    const GlobalViewModel& m_globalViewModel;
    bool m_showsThumbnails = true;
    int m_spinnerStep = 0;
};
