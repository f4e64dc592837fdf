// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/ImgTaskListModel.h"

#include <algorithm>

#include "foundation/system/MainQueue.h"
#include "foundation/text/MText.h"
#include "foundation/files/UrlFacts.h"
#include "pipeline/TaskRowBoard.h"

namespace
{

// Keeps the image rows as a list, with a hash from id to position for lookup and a board that
// mirrors the rows for worker threads. Changes to rows go through setRows, append, remove, replace
// or apply, which assert the main thread, bring list, hash and board into step and then emit
// rowsChanged. An update from a task takes the path apply, replace, changed, and stops early when
// its row is gone or nothing differs. Views read the rows back through data.
void assertMainThread() { Q_ASSERT_X(MainQueue::isMainThread(), "ImgTaskListModel", "rows change on the main thread"); }

// Rows that hold the same values, field by field (== compares ids only).
bool sameValues(const ImgTaskVM& a, const ImgTaskVM& b)
{
    // Since == looks at the id alone, comparing with it would take a row with a new state for an
    // unchanged one. A field added to the row has to be added here too, or changes to it alone are
    // dropped.
    return a.id() == b.id() && a.srcImgURL() == b.srcImgURL() && a.actionImgURL() == b.actionImgURL()
        && a.resultImgURL() == b.resultImgURL() && a.state() == b.state() && a.errorMsg() == b.errorMsg()
        && a.dimWarn() == b.dimWarn() && a.width() == b.width() && a.height() == b.height();
}

} // namespace

ImgTaskListModel::ImgTaskListModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_board(std::make_shared<TaskRowBoard>())
{
}

ImgTaskListModel::~ImgTaskListModel() = default;

int ImgTaskListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children, so Qt expects 0 here.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ImgTaskListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCount_; }

QVariant ImgTaskListModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before a removal can lie past the end, and at() must not be called with
    // it.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ImgTaskVM& row = m_rows.at(index.row());
    switch (role) {
    case RowRole:
        return QVariant::fromValue(row);
    case IdRole:
        return row.id();
    case Qt::DisplayRole:
        switch (index.column()) {
        case nameColumn:
            return row.srcImgURL().lastPathComponent();
        case sizeColumn:
            return UrlExt::fileSizeString(row.srcImgURL());
        case dimensionsColumn:
            return QStringLiteral("%1 x %2").arg(row.width()).arg(row.height());
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant ImgTaskListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and the other roles keep Qt's defaults, such as section + 1 as the row
    // number.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case nameColumn:
        return MText::sysName();
    case sizeColumn:
        return MText::sysSize();
    case dimensionsColumn:
        return MText::sysDimensions();
    case stateColumn:
        return QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> ImgTaskListModel::roleNames() const
{
    // The base names stay in, so the standard roles can still be reached by name.
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(RowRole, "row");
    names.insert(IdRole, "rowId");
    return names;
}

std::optional<ImgTaskVM> ImgTaskListModel::row(const QString& id) const
{
    const int position = indexOf(id);
    if (position < 0)
        return std::nullopt;
    return m_rows.at(position);
}

int ImgTaskListModel::indexOf(const QString& id) const { return m_positions.value(id, -1); }

void ImgTaskListModel::setRows(const QList<ImgTaskVM>& rows)
{
    assertMainThread();
    // The order counts as well: the same rows in another order are a change and lead to a reset.
    const bool same = rows.size() == m_rows.size()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(), [](const ImgTaskVM& a, const ImgTaskVM& b) {
               return sameValues(a, b);
           });
    if (same)
        return;
    beginResetModel();
    m_rows = rows;
    // The positions are rebuilt before endResetModel, because views query the model again as soon
    // as it signals.
    reindex();
    m_board->clear();
    for (const ImgTaskVM& row : std::as_const(m_rows))
        m_board->put(row);
    endResetModel();
    emit rowsChanged();
}

void ImgTaskListModel::append(const QList<ImgTaskVM>& rows)
{
    assertMainThread();
    if (rows.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    // The last position is inclusive: two rows added to three give 3 to 4. An empty list would
    // give a last position before the first, hence the early return above.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows.append(rows);
    reindex();
    for (const ImgTaskVM& row : rows)
        m_board->put(row);
    endInsertRows();
    emit rowsChanged();
}

int ImgTaskListModel::remove(const QSet<QString>& ids)
{
    assertMainThread();
    int removed = 0;
    // From the end, so the positions of the rows still to go stay valid.
    for (int position = static_cast<int>(m_rows.size()) - 1; position >= 0; --position) {
        const QString id = m_rows.at(position).id();
        if (!ids.contains(id))
            continue;
        // Ids to remove may be scattered, while one call covers only one contiguous range, so each
        // row is announced on its own.
        beginRemoveRows({}, position, position);
        m_rows.removeAt(position);
        m_board->remove(id);
        endRemoveRows();
        ++removed;
    }
    if (removed > 0) {
        // Rows behind a removed one have moved up: with A, B, C and B removed, C goes from
        // position 2 to 1.
        reindex();
        emit rowsChanged();
    }
    return removed;
}

void ImgTaskListModel::replace(const ImgTaskVM& row)
{
    assertMainThread();
    const int position = indexOf(row.id());
    // An equal row ends here without a signal, so repeated updates cause no repaint.
    if (position < 0 || sameValues(m_rows.at(position), row))
        return;
    // The id is the same as before, so the position hash stays valid without a rebuild.
    m_rows[position] = row;
    changed(position);
}

void ImgTaskListModel::apply(const ImgTaskUpdate& update)
{
    assertMainThread();
    const int position = indexOf(update.id);
    if (position < 0)
        return;
    // The change is made on a copy, so that replace can still compare it with the old row.
    ImgTaskVM row = m_rows.at(position);
    update.applyTo(row);
    replace(row);
}

void ImgTaskListModel::reindex()
{
    m_positions.clear();
    m_positions.reserve(m_rows.size());
    for (int position = 0; position < m_rows.size(); ++position)
        m_positions.insert(m_rows.at(position).id(), position);
}

void ImgTaskListModel::changed(int position)
{
    // The board is written before the signals, so a slot that runs on them finds the new row
    // there.
    m_board->put(m_rows.at(position));
    emit dataChanged(index(position, 0), index(position, columnCount_ - 1));
    emit rowsChanged();
}
