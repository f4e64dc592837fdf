// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/TaskRowBoard.h"

void TaskRowBoard::put(const ImgTaskVM& row)
{
    const std::lock_guard lock(m_mutex);
    // Replaces the copy under the same id, so putting a pending row again makes it available to
    // take() once more.
    m_rows.insert(row.id(), row);
}

void TaskRowBoard::remove(const QString& id)
{
    const std::lock_guard lock(m_mutex);
    m_rows.remove(id);
}

void TaskRowBoard::clear()
{
    const std::lock_guard lock(m_mutex);
    m_rows.clear();
}

std::optional<ImgTaskVM> TaskRowBoard::take(const QString& id)
{
    // One lock covers both the pending test and the mark, so two callers cannot take the same row.
    const std::lock_guard lock(m_mutex);
    const auto found = m_rows.find(id);
    if (found == m_rows.end() || !found->isPending())
        return std::nullopt;
    ImgTaskVM row = *found;
    found->setState(ImgProcessState::processing);
    return row;
}

bool TaskRowBoard::isPending(const QString& id) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_rows.constFind(id);
    return found != m_rows.cend() && found->isPending();
}
