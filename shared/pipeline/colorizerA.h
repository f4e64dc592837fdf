// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "pipeline/colorizerAInput.h"
#include "pipeline/colorizerAOutput.h"

class InferenceEngine;

// The loaded colouriser model. Used by one thread at a time.
class colorizerA final
{
public:
    // Takes the loaded model (InferenceEngine::loadCompiled); never null.
    explicit colorizerA(std::unique_ptr<InferenceEngine> model);
    // Uses a model someone else keeps loaded (a task's model session), which
    // must outlive this object.
    explicit colorizerA(InferenceEngine& model);
    ~colorizerA();
    colorizerA(const colorizerA&) = delete;
    colorizerA& operator=(const colorizerA&) = delete;

    // Runs the model once on the input's features and returns every output
    // it gives. Throws AppError when the model refuses the input or fails.
    colorizerAOutput prediction(const colorizerAInput& input);

private:
    std::unique_ptr<InferenceEngine> m_owned;
    InferenceEngine& m_model;
};
