// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>

#include <QList>
#include <QObject>

#include "catalogue/RModel.h"
#include "foundation/url/Url.h"
#include "pipeline/ActionTaskState.h"
#include "settings/EnlargeOption.h"

class ImgTaskVM;

// The record of one started task of the main program: the frozen model, the
// rows (the same objects as the interface list), the enlarge option and the
// output folder chosen at start, and the task's state.
//
// Shared between the application-wide state object and the runner
// (std::shared_ptr, made by create()); it lives on the main thread and is
// deleted there whichever thread drops the last reference. Everything but
// actionState is fixed at creation and may be read on any thread.
// actionState changes on the main thread only (emitting actionStateChanged)
// and may be read on any thread: the runner reads it between rows to honour
// a stop.
class TaskViewModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskViewModel)
    Q_PROPERTY(ActionTaskState actionState READ actionState WRITE setActionState NOTIFY actionStateChanged)

public:
    // A new task record in state inited. The list is copied; the rows are
    // shared. Main thread.
    static std::shared_ptr<TaskViewModel> create(const RModel& freezeModel,
        const QList<std::shared_ptr<ImgTaskVM>>& actionImgs,
        EnlargeOption selectionSize,
        const Url& outputFolder);
    ~TaskViewModel() override;

    ActionTaskState actionState() const { return m_actionState.load(); }
    void setActionState(ActionTaskState state);

    const RModel& freezeModel() const { return m_freezeModel; }
    const QList<std::shared_ptr<ImgTaskVM>>& actionImgs() const { return m_actionImgs; }
    EnlargeOption selectionSize() const { return m_selectionSize; }
    const Url& outputFolder() const { return m_outputFolder; }

signals:
    void actionStateChanged();

private:
    TaskViewModel(const RModel& freezeModel,
        const QList<std::shared_ptr<ImgTaskVM>>& actionImgs,
        EnlargeOption selectionSize,
        const Url& outputFolder);

    std::atomic<ActionTaskState> m_actionState = ActionTaskState::inited;
    const RModel m_freezeModel;
    const QList<std::shared_ptr<ImgTaskVM>> m_actionImgs;
    const EnlargeOption m_selectionSize;
    const Url m_outputFolder;
};
