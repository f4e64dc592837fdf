// SPDX-License-Identifier: GPL-3.0-or-later
#include "colorizerAOutput.h"

#include <utility>

// Takes over a map of named tensors and serves its names and read-only pointers to its values.
colorizerAOutput::colorizerAOutput(std::map<QString, Tensor> features)
    : m_features(std::move(features))
{
}

QStringList colorizerAOutput::featureNames() const
{
    QStringList names;
    for (const auto& [name, value] : m_features)
        names.append(name);
    return names;
}

const Tensor* colorizerAOutput::featureValue(const QString& featureName) const
{
    const auto found = m_features.find(featureName);
    // The pointer leads into the map, which no method changes after construction, so it stays
    // valid between calls.
    return found == m_features.end() ? nullptr : &found->second;
}
