// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>

#include <QString>
#include <QStringList>

#include "inference/Tensor.h"

// The colouriser model's output features: whatever the model gave, by name
// (the colours are "var_518", [1, 2, 256, 256], a then b).
class colorizerAOutput final
{
public:
    explicit colorizerAOutput(std::map<QString, Tensor> features);

    // The names of the features the model gave, in name order.
    QStringList featureNames() const;
    // The feature of that name; nullptr when the model gave none. Valid while
    // this object lives.
    const Tensor* featureValue(const QString& featureName) const;

private:
    std::map<QString, Tensor> m_features;
};
