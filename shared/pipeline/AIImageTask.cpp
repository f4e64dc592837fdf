// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/AIImageTask.h"

#include <algorithm>
#include <exception>
#include <optional>

#include <QFileInfo>

#include "catalogue/MAppGroup.h"
#include "catalogue/ModelProfile.h"
#include "foundation/identity/UIDKit.h"
#include "foundation/image/Image.h"
#include "foundation/system/ErrorText.h"
#include "foundation/system/StringError.h"
#include "pipeline/AIKit.h"
#include "pipeline/ImgTaskVM.h"
#include "pipeline/ResultWriter.h"
#include "pipeline/TaskCancelled.h"
#include "pipeline/TaskRowBoard.h"
#include "pipeline/TaskViewModel.h"
#include "reporting/LogMan.h"
#include "settings/AppText.h"

namespace
{

// Only the ids are kept. The rows' contents are taken from the board when their turn comes, so
// changes made in the meantime are seen.
QList<QString> idsOf(const QList<ImgTaskVM>& rows)
{
    QList<QString> ids;
    ids.reserve(rows.size());
    for (const ImgTaskVM& row : rows)
        ids.append(row.id());
    return ids;
}

} // namespace

// Everything needed from the task record is copied here and no reference to it is kept, so run()
// does not touch the record from the worker thread.
AIImageTask::AIImageTask(
    const TaskViewModel& taskViewModel, std::shared_ptr<TaskRowBoard> board, ModelSession::Loader loader)
    : m_taskUID(UIDKit::uuid())
    , m_taskFreezeRModel(taskViewModel.freezeModel())
    , m_options(taskViewModel.options())
    , m_outputFolder(taskViewModel.outputFolder())
    , m_rowIds(idsOf(taskViewModel.actionImgs()))
    , m_board(std::move(board))
    , m_loader(std::move(loader))
{
}

AIImageTask::~AIImageTask() { LogMan::shared().info(QStringLiteral("🎉 AI Image Task deinited")); }

void AIImageTask::checkBeforeRun() const
{
    if (modelKey() != ModelKeys::colorizer)
        return;
    if (!QFileInfo(m_taskFreezeRModel.compiledModelPath()).isDir())
        throw StringError(AppText::textColorizerAiModelNotExis());
}

// The flag is atomic, as it is set on one thread and read on another. Neither this one nor
// m_cancelled is ever reset, so a task once stopped stays stopped.
void AIImageTask::requestStop() { m_stopRequested = true; }

void AIImageTask::cancel() { m_cancelled = true; }

void AIImageTask::run()
{
    // Comes before the first signal: if it throws, receivers have not seen a running state that
    // would never be followed by a finished one.
    checkBeforeRun();
    emit taskStateChanged(ActionTaskState::running);

    const bool anyPending
        = std::any_of(m_rowIds.cbegin(), m_rowIds.cend(), [this](const QString& id) { return m_board->isPending(id); });
    if (!anyPending) {
        // Only the button's state: the task record itself stays running.
        emit applicationStateChanged(ActionTaskState::finished);
        return;
    }

    // The session gets a pointer to the cancel flag, which lets a cancel take effect within a row.
    // The flag is a member and the session a local, so the pointer stays valid for the session's
    // whole life.
    ModelSession session(m_taskFreezeRModel, m_options, m_loader, &m_cancelled);
    const auto outputURL
        = [this](const QString& fileName) { return m_outputFolder.appendingPathComponent(fileName, false); };
    for (const QString& id : m_rowIds) {
        if (m_cancelled)
            break;
        // A row is chosen by the state it has when the loop reaches it; a row
        // taken out of the list since the start is left alone.
        if (!m_board->isPending(id))
            continue;
        // Tested after the pending check, so the stop is logged only if a row was really left
        // undone. When it is requested during the last pending row, the loop simply ends.
        if (m_stopRequested) {
            LogMan::shared().info(QStringLiteral("Stopping task mark"));
            break;
        }
        // The row may have been removed from the list since isPending() answered, so an empty
        // result is skipped and nothing is reported for it.
        const std::optional<ImgTaskVM> row = m_board->take(id);
        if (!row)
            continue;
        emit rowChanged({ id, ImgProcessState::processing });
        emit runningRowChanged(id);
        try {
            const ImgTaskUpdate outcome = processRow(session, *row, outputURL, m_taskUID, true);
            if (outcome.state == ImgProcessState::error)
                LogMan::shared().error(outcome.errorMsg.value_or(QString()));
            emit rowChanged(outcome);
        } catch (const TaskCancelled&) {
            // The row goes back to where it was; nothing of it was written.
            emit rowChanged({ id, row->state() });
            // Leaves only the loop, so the finished state below is still sent after a cancel.
            break;
        }
    }
    emit taskStateChanged(ActionTaskState::finished);
}

ImgTaskUpdate AIImageTask::processRow(ModelSession& session,
    const ImgTaskVM& row,
    const std::function<Url(const QString& fileName)>& outputURL,
    const QString& uid,
    bool pointAtResult)
{
    // Starts out as an error and becomes finished only after the file is written, so a throw at
    // any step in between leaves the right state.
    ImgTaskUpdate update { row.id(), ImgProcessState::error };
    try {
        // The row's images live in this scope alone, so they are freed before
        // the next row starts.
        const Url& processedURL = row.actionImgURL();
        AIKit::Processed processed = AIKit::process(session, row);
        // Set before the image is checked, so a row that fails still carries its warning.
        update.dimWarn = processed.dimWarn;
        if (!processed.image) {
            QString message = AppText::textConvertImageFail();
            if (!processed.unreadableReason.isEmpty())
                message += QLatin1Char(' ') + processed.unreadableReason;
            // Caught by the general handler below, so a missing image and any other failure get
            // their message in the same way.
            throw StringError(message);
        }
        const Image& result = *processed.image;
        // The name is built from the size of the result, not of the source image.
        const Url destination = outputURL(
            AIKit::outputFileName(session.model(), processedURL, result.width(), result.height(), session.options()));
        // The written file may have another name than the destination when that one is taken, so
        // the outcome uses the returned address.
        const Url written = ResultWriter::write(result, destination, processedURL, uid);
        update.state = ImgProcessState::finished;
        update.resultURL = written;
        if (pointAtResult)
            update.actionURL = written;
    } catch (const TaskCancelled&) {
        // Has to stand before the general handler, which would turn a cancel into a failed row.
        throw;
    } catch (...) {
        // Taking the current exception also covers types not derived from std::exception.
        update.errorMsg = localizedDescription(std::current_exception());
    }
    return update;
}
