// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ControlledEngine.h"

#include <utility>

// Passes each run to the wrapped engine after calling the hook, so a hook that blocks holds the
// inference back.
ControlledEngine::ControlledEngine(std::unique_ptr<InferenceEngine> inner, Hook hook)
    : m_inner(std::move(inner))
    , m_hook(std::move(hook))
{
}

const ModelSignature& ControlledEngine::signature() const { return m_inner->signature(); }

std::map<QString, Tensor> ControlledEngine::run(
    const std::map<QString, Tensor>& inputs, const std::vector<QString>& outputNames)
{
    ++m_runs;
    if (m_hook)
        m_hook(m_runs);
    return m_inner->run(inputs, outputNames);
}

ModelSession::Loader ControlledEngine::loader(std::shared_ptr<std::atomic<int>> loads, Hook hook)
{
    return
        [loads = std::move(loads), hook = std::move(hook)](const QString& folder) -> std::unique_ptr<InferenceEngine> {
            // Counted before loading, so a load that throws counts too.
            ++*loads;
            // Each load gets a copy of the hook and an engine whose run count starts again at 1.
            return std::make_unique<ControlledEngine>(InferenceEngine::loadCompiled(folder), hook);
        };
}
