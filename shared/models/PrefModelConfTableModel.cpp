// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/PrefModelConfTableModel.h"

#include "foundation/text/MText.h"
#include "models/PrefModelConfViewModel.h"

// Presents the view model's list of models as a read-only table. It keeps no copy: each query
// fetches the list from the view model, so a view reads current values as soon as dataChanged()
// makes it ask again. A changed model key is looked up in that list to find the row to announce.
// Only changes within rows are signalled, so the list must keep its length and order while a view
// is attached.
PrefModelConfTableModel::PrefModelConfTableModel(PrefModelConfViewModel& viewModel, QObject* parent)
    : QAbstractTableModel(parent)
    , m_viewModel(viewModel)
{
    connect(&viewModel, &PrefModelConfViewModel::modelChanged, this, &PrefModelConfTableModel::onModelChanged);
}

PrefModelConfTableModel::~PrefModelConfTableModel() = default;

int PrefModelConfTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_viewModel.models().size());
}

int PrefModelConfTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant PrefModelConfTableModel::data(const QModelIndex& index, int role) const
{
    // An invalid index and a row outside the list both end up as an empty value.
    const std::optional<RModel> row = index.isValid() ? model(index.row()) : std::nullopt;
    if (!row)
        return {};
    switch (role) {
    case ObjectKeyRole:
        return QVariant::fromValue(row->objectKey);
    case ModelKeyRole:
        return row->modelKey;
    case Qt::DisplayRole:
        return index.column() == sizeColumn ? QVariant(row->fileSize) : QVariant();
    default:
        return {};
    }
}

QVariant PrefModelConfTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case nameColumn:
        return MText::sysAIModel();
    case sizeColumn:
        return MText::sysSize();
    case stateColumn:
        return MText::sysState();
    default:
        return {};
    }
}

std::optional<RModel> PrefModelConfTableModel::model(int row) const
{
    const QList<RModel> models = m_viewModel.models();
    // Checked against the list just fetched, so a row number that no longer fits gives no model
    // instead of a read past the end.
    if (row < 0 || row >= models.size())
        return std::nullopt;
    return models[row];
}

int PrefModelConfTableModel::rowOf(quint64 objectKey) const
{
    const QList<RModel> models = m_viewModel.models();
    for (qsizetype row = 0; row < models.size(); ++row) {
        if (models[row].objectKey == objectKey)
            return int(row);
    }
    return -1;
}

int PrefModelConfTableModel::rowOf(const QString& modelKey) const
{
    const QList<RModel> models = m_viewModel.models();
    for (qsizetype row = 0; row < models.size(); ++row) {
        if (models[row].modelKey == modelKey)
            return int(row);
    }
    return -1;
}

void PrefModelConfTableModel::onModelChanged(const QString& modelKey)
{
    const int row = rowOf(modelKey);
    // A key without a row gives -1 and is ignored. The end of the range is inclusive: with columns
    // 0, 1 and 2, columnCount_ is 3 and the last index is 2.
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount_ - 1));
}
