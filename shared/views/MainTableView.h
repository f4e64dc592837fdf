// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>

class GlobalViewModel;
class MainContextMenu;
class MainTableDelegate;
class QModelIndex;
class TaskTable;
class ThumbnailCache;

// The task table both programs' windows embed: one row per image of the
// state object's list (rowsModel()) in four columns (name with a thumbnail
// while "preview_image_cell" is on, size, dimensions, state), its selection
// bound both ways to selectionQARows, the context menu MainContextMenu, and
// a double click that opens the row when exactly one row is acted on.
//
// corner > 0 (the main window, 6) rounds the table's corners to that radius;
// corner <= 0 (the Quick Action window, 0) leaves them square and pads the
// table by squarePadding at its top and bottom.
//
// The selection ids are the truth: the table shows the selected ids that
// are in the list, and writes the ids back when the user changes the
// selection; rows leaving the list do not change the ids. Thumbnails are made
// by the view's ThumbnailCache off the main thread. Main thread.
class MainTableView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainTableView)

public:
    static constexpr int squarePadding = 4;
    // Row heights with and without thumbnails.
    static constexpr int thumbnailRowHeight = 68;
    static constexpr int plainRowHeight = 28;
    // Column widths: size and dimensions are fixed, name and state share the
    // rest.
    static constexpr int sizeColumnWidth = 60;
    static constexpr int dimensionsColumnWidth = 100;

    MainTableView(GlobalViewModel& globalViewModel, double corner, QWidget* parent = nullptr);
    ~MainTableView() override;

    double corner() const { return m_corner; }
    TaskTable* table() const { return m_table; }
    MainContextMenu* contextMenu() const { return m_menu; }
    ThumbnailCache& thumbnails() const { return *m_thumbnails; }
    // Whether the spinners of processing rows are turning.
    bool isSpinning() const { return m_spinnerTimer.isActive(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void readSelection();
    void showSelection();
    void showContextMenu(const QPoint& pos);
    void openRow(const QModelIndex& index);
    void applyPreviewSetting();
    void updateSpinner();
    void stepSpinner();
    void repaintColumn(int column);

    GlobalViewModel& m_globalViewModel;
    const double m_corner;
    ThumbnailCache* m_thumbnails = nullptr;
    TaskTable* m_table = nullptr;
    MainTableDelegate* m_delegate = nullptr;
    MainContextMenu* m_menu = nullptr;
    QTimer m_spinnerTimer;
    int m_spinnerStep = 0;
    // Set while the table's selection is written from the ids, and while the
    // list removes or replaces rows, so neither writes the ids back.
    bool m_showingSelection = false;
    bool m_rowsChanging = false;
};
