// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <optional>

#include <QHash>
#include <QString>

#include "pipeline/ImgTaskVM.h"

// The rows of the list as a running task sees them: a copy of each row,
// kept up to date by the list on the main thread and read by the task's
// worker under a lock. A task chooses each row by the state it has when the
// task reaches it, so a row removed meanwhile is skipped and a row reset
// meanwhile is processed, as the interface shows them.
class TaskRowBoard final
{
public:
    // The row's current copy; put() replaces it, remove() forgets it. Main
    // thread.
    void put(const ImgTaskVM& row);
    void remove(const QString& id);
    void clear();

    // The row when it is in the list and still pending; it is then marked
    // processing, so it is taken once. None otherwise. Any thread.
    std::optional<ImgTaskVM> take(const QString& id);
    // Whether a row of that id is pending now. Any thread.
    bool isPending(const QString& id) const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, ImgTaskVM> m_rows;
};
