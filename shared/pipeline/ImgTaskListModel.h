// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>

#include "pipeline/ImgTaskUpdate.h"
#include "pipeline/ImgTaskVM.h"

class TaskRowBoard;

// The image rows of a program in display order, as an item model the task
// table shows: one row per image, the columns of the table, and the row
// value itself under RowRole. Rows are values keyed by their id; changes
// come as ImgTaskUpdate values from the tasks.
//
// Lives on the main thread and is changed there only. It keeps a board
// (TaskRowBoard) in step with every change, which a running task reads on
// its worker thread.
class ImgTaskListModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImgTaskListModel)

public:
    enum Column {
        nameColumn,
        sizeColumn,
        dimensionsColumn,
        stateColumn,
        columnCount_,
    };
    enum Role {
        // The ImgTaskVM of the row.
        RowRole = Qt::UserRole + 1,
        // Its id.
        IdRole,
    };

    explicit ImgTaskListModel(QObject* parent = nullptr);
    ~ImgTaskListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // The display text of the name (the source's file name), size (the
    // source file's size, read at each call) and dimensions ("W x H" of the
    // source) columns; the state column has none. Rows keep describing their
    // source after a result exists.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The column titles: the library's "sysName", "sysSize", "sysDimensions",
    // and none for the state column.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ImgTaskVM>& rows() const { return m_rows; }
    std::optional<ImgTaskVM> row(const QString& id) const;
    // The position of a row; -1 when it is not in the list.
    int indexOf(const QString& id) const;

    // Replaces every row (a reset when the rows differ by id or content).
    void setRows(const QList<ImgTaskVM>& rows);
    void append(const QList<ImgTaskVM>& rows);
    // Removes the rows with these ids; returns how many went.
    int remove(const QSet<QString>& ids);
    // Replaces the row of that id with this value; nothing when it is gone.
    void replace(const ImgTaskVM& row);
    // Applies a change to the row of its id; a row that is gone by then is
    // left alone.
    void apply(const ImgTaskUpdate& update);

    // The board of this list, shared with the tasks that read it.
    const std::shared_ptr<TaskRowBoard>& board() const { return m_board; }

signals:
    // After any change of the rows: added, removed, replaced or changed.
    void rowsChanged();

private:
    void reindex();
    void changed(int position);

    QList<ImgTaskVM> m_rows;
    QHash<QString, int> m_positions;
    std::shared_ptr<TaskRowBoard> m_board;
};
