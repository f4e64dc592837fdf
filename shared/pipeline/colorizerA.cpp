// SPDX-License-Identifier: GPL-3.0-or-later
#include "colorizerA.h"

#include <map>
#include <utility>

#include "inference/InferenceEngine.h"

colorizerA::colorizerA(std::unique_ptr<InferenceEngine> model)
    : m_model(std::move(model))
{
}

colorizerA::~colorizerA() = default;

colorizerAOutput colorizerA::prediction(const colorizerAInput& input)
{
    std::map<QString, Tensor> features;
    for (const QString& name : input.featureNames())
        features.emplace(name, *input.featureValue(name));
    return colorizerAOutput(m_model->run(features));
}
