// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>

#include <QList>
#include <QWidget>

class ModelButtonColumnView;
class ModelDescColumnView;
class PrefModelConfTableModel;
class PrefModelConfViewModel;
class PrefViewModel;
class QTableView;

// The models page of the preferences window ("prefModels"): the model
// catalogue as a table filling the page, one row per model in the manager's
// order, with the columns
//   "AI Model" (ModelDescColumnView), "Size" (the download size, secondary
//   colour) and "State" (ModelButtonColumnView: progress and the actions).
// Each column keeps to its minimum and maximum width (and starts from its
// ideal one); rows take the height their cells need. One row at most is
// selected, identified by its RModel::objectKey; the first row is selected
// when the page first comes on screen. Cells follow every change of their
// row that the manager announces, so a download shows live progress.
//
// The page calls the manager for every action and shows nothing else of
// its own. The preferences window makes a new page, with a new manager,
// each time the tab comes up; the manager must outlive the page (the page
// owns it once the window hands it over). prefViewModel is not read.
// Main thread.
class PrefModelConfTableView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefModelConfTableView)

public:
    struct ColumnWidth {
        int minimum;
        std::optional<int> ideal;
        int maximum;
    };
    // The widths of the name, size and state columns.
    static constexpr std::array<ColumnWidth, 3> columnWidthLimits {
        ColumnWidth { 250, std::nullopt, 270 },
        ColumnWidth { 50, std::nullopt, 60 },
        ColumnWidth { 120, 150, 180 },
    };
    // The columns' widths for the width the table offers: each starts at
    // its ideal width (its minimum without one); room left over widens
    // them, in proportion to what each may still grow, up to their
    // maximums; too little room narrows them likewise down to their
    // minimums (the table then scrolls).
    static QList<int> columnWidths(int available);

    PrefModelConfTableView(PrefModelConfViewModel& viewModel, PrefViewModel& prefViewModel, QWidget* parent = nullptr);
    ~PrefModelConfTableView() override;

    PrefModelConfViewModel& viewModel() const { return m_viewModel; }
    PrefViewModel& prefViewModel() const { return m_prefViewModel; }
    QTableView* table() const { return m_table; }
    PrefModelConfTableModel* tableModel() const { return m_tableModel; }

    // The selected row's identity; none while no row is selected.
    std::optional<quint64> selection() const;
    // Selects the row of that identity (none, or one of no row: no row).
    void setSelection(std::optional<quint64> objectKey);

    // The cells of a row; null outside the rows.
    ModelDescColumnView* descCell(int row) const;
    ModelButtonColumnView* buttonCell(int row) const;

signals:
    void selectionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onRowsChanged(int first, int last);
    void onSelectionChanged();
    void updateColumnWidths();
    void updateRowHeights();
    void selectFirstRow();

    PrefModelConfViewModel& m_viewModel;
    PrefViewModel& m_prefViewModel;
    PrefModelConfTableModel* m_tableModel;
    QTableView* m_table;
};
