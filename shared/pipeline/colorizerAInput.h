// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "inference/Tensor.h"

// The colouriser model's input features: the lightness array [1, 1, 256,
// 256] under the name "input".
class colorizerAInput final
{
public:
    explicit colorizerAInput(Tensor input);

    const Tensor& input() const { return m_input; }

    // {"input"}.
    QStringList featureNames() const;
    // The array for "input"; nullptr for any other name. Valid while this
    // object lives.
    const Tensor* featureValue(const QString& featureName) const;

private:
    Tensor m_input;
};
