// SPDX-License-Identifier: GPL-3.0-or-later
#include "colorizerA.h"

#include <map>
#include <utility>

#include "inference/InferenceEngine.h"

// Hands named input tensors to an engine and wraps all it returns; the engine is owned or
// borrowed, and prediction() reaches it through m_model in both cases.
colorizerA::colorizerA(std::unique_ptr<InferenceEngine> model)
    : m_owned(std::move(model))
    , m_model(*m_owned)
{
}

// m_owned stays null here, so destroying this object leaves the engine loaded.
colorizerA::colorizerA(InferenceEngine& model)
    : m_model(model)
{
}

colorizerA::~colorizerA() = default;

colorizerAOutput colorizerA::prediction(const colorizerAInput& input)
{
    std::map<QString, Tensor> features;
    // The names come from the input itself, so featureValue() has a tensor for each and the
    // dereference is valid.
    for (const QString& name : input.featureNames())
        features.emplace(name, *input.featureValue(name));
    return colorizerAOutput(m_model.run(features));
}
