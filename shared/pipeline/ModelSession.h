// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

#include <QString>

#include "catalogue/ModelProfile.h"
#include "catalogue/RModel.h"
#include "settings/TaskOptions.h"

class InferenceEngine;

// The model of one task, loaded once and used for every image of the task:
// the frozen record, its profile, the task's options and the engine of the
// compiled folder those options choose. Loading is what costs (parsing the
// graph, building the engine's plans), so a batch pays it once.
//
// Threads: used by one thread at a time (a task's worker; the Quick Action
// serialises its file requests). The cancel flag belongs to the task that
// made the session and may be set on any thread.
class ModelSession final
{
public:
    // Loads a compiled model folder; throws when it cannot.
    using Loader = std::function<std::unique_ptr<InferenceEngine>(const QString& compiledFolder)>;
    // InferenceEngine::loadCompiled.
    static Loader defaultLoader();

    // Nothing is loaded until the first image needs it.
    ModelSession(
        RModel model, TaskOptions options, Loader loader = defaultLoader(), const std::atomic<bool>* cancel = nullptr);
    ~ModelSession();
    ModelSession(const ModelSession&) = delete;
    ModelSession& operator=(const ModelSession&) = delete;

    const RModel& model() const { return m_model; }
    const ModelProfile& profile() const { return m_profile; }
    const TaskOptions& options() const { return m_options; }
    const std::atomic<bool>* cancelFlag() const { return m_cancel; }
    bool isCancelled() const { return m_cancel != nullptr && m_cancel->load(); }

    // The model for image requests (AIKit::loadModel): loaded by the first
    // call and kept; a load that failed fails every later call the same way
    // without loading again.
    InferenceEngine& engine();
    // The colouriser's model, loaded as it is with the loader (the
    // colouriser checks its inputs itself); kept the same way.
    InferenceEngine& plainEngine();

private:
    InferenceEngine& loaded(const std::function<std::unique_ptr<InferenceEngine>()>& load);

    const RModel m_model;
    const ModelProfile m_profile;
    const TaskOptions m_options;
    const Loader m_loader;
    const std::atomic<bool>* m_cancel = nullptr;
    std::unique_ptr<InferenceEngine> m_engine;
    std::exception_ptr m_failure;
};
