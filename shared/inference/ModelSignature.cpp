// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelSignature.h"

#include <algorithm>

#include <QJsonArray>

#include "foundation/system/AppError.h"

namespace
{

// Turns a model's tensor specs into manifest JSON and back, and answers size questions from the
// stored shapes. Writing checks nothing, while reading refuses empty lists, unnamed tensors and
// bad dimensions, so a signature from fromJson() has at least one input and one output. The
// "fixedInputSize" flag is written by toJson() but not read back: the shapes decide.
QJsonArray specsToJson(const std::vector<TensorSpec>& specs)
{
    QJsonArray array;
    for (const TensorSpec& spec : specs) {
        QJsonArray shape;
        for (const int dim : spec.shape)
            shape.append(dim);
        array.append(QJsonObject { { QStringLiteral("name"), spec.name }, { QStringLiteral("shape"), shape } });
    }
    return array;
}

std::vector<TensorSpec> specsFromJson(const QJsonValue& value)
{
    const auto malformed = [] { return AppError(QStringLiteral("The model manifest is malformed.")); };
    if (!value.isArray() || value.toArray().isEmpty())
        throw malformed();
    std::vector<TensorSpec> specs;
    for (const auto& entry : value.toArray()) {
        // An entry that is not an object becomes an empty one here, and its missing name then
        // fails the check below.
        const QJsonObject object = entry.toObject();
        TensorSpec spec { object.value(QStringLiteral("name")).toString(), {} };
        const QJsonArray shape = object.value(QStringLiteral("shape")).toArray();
        if (spec.name.isEmpty() || shape.isEmpty())
            throw malformed();
        for (const auto& dim : shape) {
            // toInt(0) gives 0 for text and for fractions such as 2.5, so they are refused
            // together with a real 0. Of the negative numbers, just -1 (a free dimension) passes.
            const int size = dim.toInt(0);
            if (size == 0 || size < -1)
                throw malformed();
            spec.shape.push_back(size);
        }
        specs.push_back(std::move(spec));
    }
    return specs;
}

} // namespace

ModelSignature::ModelSignature(std::vector<TensorSpec> inputs, std::vector<TensorSpec> outputs)
    : m_inputs(std::move(inputs))
    , m_outputs(std::move(outputs))
{
}

bool ModelSignature::isFixedInputSize() const
{
    // With no inputs this is true, since all_of holds on an empty range.
    return std::all_of(m_inputs.begin(), m_inputs.end(), [](const TensorSpec& spec) {
        return std::all_of(spec.shape.begin(), spec.shape.end(), [](int dim) { return dim > 0; });
    });
}

std::optional<QSize> ModelSignature::fixedInputSize() const
{
    if (m_inputs.empty())
        return std::nullopt;
    const std::vector<int>& shape = m_inputs.front().shape;
    if (shape.size() != 4 || shape[2] < 1 || shape[3] < 1)
        return std::nullopt;
    // QSize takes the width first, NCHW has the height first: {-1, 3, 64, 128} gives 128 x 64.
    // Batch and channels may be free.
    return QSize(shape[3], shape[2]);
}

QJsonObject ModelSignature::toJson() const
{
    return {
        { QStringLiteral("inputs"), specsToJson(m_inputs) },
        { QStringLiteral("outputs"), specsToJson(m_outputs) },
        { QStringLiteral("fixedInputSize"), isFixedInputSize() },
    };
}

ModelSignature ModelSignature::fromJson(const QJsonObject& json)
{
    return { specsFromJson(json.value(QStringLiteral("inputs"))),
        specsFromJson(json.value(QStringLiteral("outputs"))) };
}
