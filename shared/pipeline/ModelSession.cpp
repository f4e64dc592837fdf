// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/ModelSession.h"

#include <utility>

#include "inference/InferenceEngine.h"
#include "pipeline/AIKit.h"

// Makes one engine on first demand and hands out that same one afterwards. engine() and
// plainEngine() differ just in the load step they pass to loaded(), which keeps a single engine
// and a single failure for both. Whichever is called first therefore decides what the other
// returns or throws.
ModelSession::Loader ModelSession::defaultLoader()
{
    return [](const QString& folder) { return InferenceEngine::loadCompiled(folder); };
}

ModelSession::ModelSession(RModel model, TaskOptions options, Loader loader, const std::atomic<bool>* cancel)
    : m_model(std::move(model))
    , m_profile(ModelProfile::of(m_model.modelKey))
    , m_options(options)
    , m_loader(std::move(loader))
    , m_cancel(cancel)
{
}

// Defaulted here, where InferenceEngine is a complete type, as the unique_ptr needs to delete it.
ModelSession::~ModelSession() = default;

InferenceEngine& ModelSession::engine()
{
    return loaded([this] { return AIKit::loadModel(m_model, m_options, m_loader); });
}

InferenceEngine& ModelSession::plainEngine()
{
    return loaded([this] { return m_loader(AIKit::compiledModelFolder(m_model, m_options)); });
}

InferenceEngine& ModelSession::loaded(const std::function<std::unique_ptr<InferenceEngine>()>& load)
{
    if (m_engine)
        return *m_engine;
    if (m_failure)
        std::rethrow_exception(m_failure);
    try {
        m_engine = load();
    } catch (...) {
        m_failure = std::current_exception();
        throw;
    }
    return *m_engine;
}
