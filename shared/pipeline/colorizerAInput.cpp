// SPDX-License-Identifier: GPL-3.0-or-later
#include "colorizerAInput.h"

#include <utility>

namespace
{

// Holds one tensor and offers it under a single name, which featureNames() lists and
// featureValue() compares with, so the two agree.
const QString kInput = QStringLiteral("input");

} // namespace

colorizerAInput::colorizerAInput(Tensor input)
    : m_input(std::move(input))
{
}

QStringList colorizerAInput::featureNames() const { return { kInput }; }

const Tensor* colorizerAInput::featureValue(const QString& featureName) const
{
    return featureName == kInput ? &m_input : nullptr;
}
