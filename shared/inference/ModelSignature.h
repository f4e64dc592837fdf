// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QSize>

#include "inference/TensorSpec.h"

// What a model takes and gives: its named inputs and outputs with their
// shapes (free dimensions -1). The compiled model folder keeps it in its
// manifest.
class ModelSignature final
{
public:
    ModelSignature() = default;
    ModelSignature(std::vector<TensorSpec> inputs, std::vector<TensorSpec> outputs);

    const std::vector<TensorSpec>& inputs() const { return m_inputs; }
    const std::vector<TensorSpec>& outputs() const { return m_outputs; }

    // True when every dimension of every input is fixed.
    bool isFixedInputSize() const;
    // The width and height of the first input when it is a fixed NCHW image.
    std::optional<QSize> fixedInputSize() const;

    // The manifest form: {"inputs": [{"name", "shape"}], "outputs": [...],
    // "fixedInputSize": bool}.
    QJsonObject toJson() const;
    // Reads the manifest form; throws AppError when it is malformed.
    static ModelSignature fromJson(const QJsonObject& json);

    friend bool operator==(const ModelSignature& a, const ModelSignature& b) = default;

private:
    std::vector<TensorSpec> m_inputs;
    std::vector<TensorSpec> m_outputs;
};
