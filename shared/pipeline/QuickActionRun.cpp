// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/QuickActionRun.h"

#include <utility>

#include "foundation/identity/UIDKit.h"
#include "pipeline/AIImageTask.h"
#include "pipeline/ImgTaskVM.h"
#include "pipeline/TaskCancelled.h"
#include "reporting/LogMan.h"

// Turns rows into result files, one at a time, through a single model session. The session is
// given the address of m_cancelled, so cancel() reaches the work in progress, while interrupt()
// only sets the flag that processFile() checks before it starts a row. Each row that starts is
// reported as processing and then with its outcome.
QuickActionRun::QuickActionRun(
    RModel model, TaskOptions options, ResultDirectory resultDirectory, ModelSession::Loader loader)
    : m_uid(UIDKit::uuid())
    , m_resultDirectory(std::move(resultDirectory))
    , m_session(std::move(model), options, std::move(loader), &m_cancelled)
{
}

QuickActionRun::~QuickActionRun() = default;

void QuickActionRun::interrupt() { m_interrupted = true; }

void QuickActionRun::cancel()
{
    m_interrupted = true;
    m_cancelled = true;
}

std::optional<Url> QuickActionRun::processFile(const ImgTaskVM& row)
{
    if (m_interrupted)
        return std::nullopt;
    const std::lock_guard lock(m_mutex);
    // Checked again because an interrupt may have come while this call waited for the file before
    // it.
    if (m_interrupted)
        return std::nullopt;
    emit rowChanged({ row.id(), ImgProcessState::processing });
    ImgTaskUpdate outcome;
    try {
        outcome = AIImageTask::processRow(m_session, row, m_resultDirectory, m_uid, false);
    } catch (const TaskCancelled&) {
        // Puts the row back to the state it was handed in with, as it has neither a result nor an
        // error.
        emit rowChanged({ row.id(), row.state() });
        return std::nullopt;
    }
    // Every failed row reaches the program's log with its file and reason.
    if (outcome.state == ImgProcessState::error) {
        LogMan::shared().error(QStringLiteral("No result for ") + row.srcImgURL().absoluteString()
            + QStringLiteral(": ") + outcome.errorMsg.value_or(QStringLiteral("no image")));
    }
    emit rowChanged(outcome);
    if (outcome.state != ImgProcessState::finished)
        return std::nullopt;
    return outcome.resultURL;
}
