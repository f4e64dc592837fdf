// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "inference/InferenceEngine.h"
#include "pipeline/ModelSession.h"

// An engine that runs a real one and lets a test see and steer each run: a
// hook is called before every run, on the running thread, with the number
// of the run (1 for the first). Loaders made here count the models they
// load.
class ControlledEngine final : public InferenceEngine
{
public:
    using Hook = std::function<void(int run)>;

    ControlledEngine(std::unique_ptr<InferenceEngine> inner, Hook hook);

    const ModelSignature& signature() const override;
    std::map<QString, Tensor> run(
        const std::map<QString, Tensor>& inputs, const std::vector<QString>& outputNames = {}) override;

    // A loader of compiled folders (InferenceEngine::loadCompiled) that adds
    // one to loads per model loaded and wraps each in a ControlledEngine
    // with hook (none: runs are only counted).
    static ModelSession::Loader loader(std::shared_ptr<std::atomic<int>> loads, Hook hook = {});

private:
    std::unique_ptr<InferenceEngine> m_inner;
    Hook m_hook;
    int m_runs = 0;
};
