// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QAbstractTableModel>

#include "catalogue/RModel.h"

class PrefModelConfViewModel;

// The model catalogue of a model manager as the models page's table shows
// it: one row per catalogue row, in the manager's order, and the three
// columns of the page. The size column carries its text; the name and state
// columns are drawn by the page's cell views, so they carry no display text
// of their own. Every column gives the row's identity (RModel::objectKey)
// under ObjectKeyRole and its key under ModelKeyRole.
//
// The rows never change; a change of a row that the manager announces
// (modelChanged) becomes dataChanged() over the whole row. The manager
// outlives the model. Main thread only.
class PrefModelConfTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefModelConfTableModel)

public:
    enum Column {
        nameColumn,
        sizeColumn,
        stateColumn,
        columnCount_,
    };
    enum Role {
        // The row's RModel::objectKey (quint64).
        ObjectKeyRole = Qt::UserRole + 1,
        // Its model key.
        ModelKeyRole,
    };

    explicit PrefModelConfTableModel(PrefModelConfViewModel& viewModel, QObject* parent = nullptr);
    ~PrefModelConfTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The column titles: "AI Model", "Size", "State" (the library's texts).
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The catalogue row shown in a row, as the manager has it now; none
    // outside the rows.
    std::optional<RModel> model(int row) const;
    // The row of an identity or of a key; -1 when no row has it.
    int rowOf(quint64 objectKey) const;
    int rowOf(const QString& modelKey) const;

private:
    void onModelChanged(const QString& modelKey);

    PrefModelConfViewModel& m_viewModel;
};
