// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "inference/InferenceEngine.h"
#include "inference/ModelCompiler.h"
#include "download/ZipKit.h"
#include "foundation/system/Bundle.h"
#include "support/Sandbox.h"
#include "support/TestModels.h"

namespace
{

std::vector<int> shape(const QJsonValue& value)
{
    std::vector<int> dims;
    for (const QJsonValue& dim : value.toArray())
        dims.push_back(dim.toInt());
    return dims;
}

QJsonValue readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Runs a reference case (input and expected output written by
// tools/tfjs_reference.py, a direct numpy evaluation of the TensorFlow.js
// layers) through a compiled model and returns the largest difference.
float referenceDifference(InferenceEngine& engine, const QJsonObject& c)
{
    const Tensor input = TestModels::readTensor(
        TestModels::path(c.value(QStringLiteral("input")).toString()), shape(c.value(QStringLiteral("inputShape"))));
    const Tensor expected = TestModels::readTensor(TestModels::path(c.value(QStringLiteral("expected")).toString()),
        shape(c.value(QStringLiteral("expectedShape"))));
    const Tensor output = engine.run({ { QStringLiteral("input"), input } }).at(QStringLiteral("output"));
    return TestModels::maxDifference(output, expected);
}

} // namespace

// The converter's output of a small model using every supported layer, at
// value ranges 1 and 255 and at odd sizes, equals the reference evaluation.
TEST(TfjsConverter, MatchesTheReferenceEvaluation)
{
    const QJsonArray cases = readJson(TestModels::path(QStringLiteral("tfjs_fixture.cases.json"))).toArray();
    ASSERT_EQ(cases.size(), 6);
    Sandbox sandbox;
    std::map<QString, std::unique_ptr<InferenceEngine>> engines;
    for (const QJsonValue& value : cases) {
        const QJsonObject c = value.toObject();
        const QString model = c.value(QStringLiteral("model")).toString();
        SCOPED_TRACE(c.value(QStringLiteral("input")).toString().toStdString());
        if (engines.count(model) == 0) {
            ModelCompiler::compile(TestModels::path(model), sandbox.path(model + QStringLiteral("c")));
            engines[model] = InferenceEngine::loadCompiled(sandbox.path(model + QStringLiteral("c")));
        }
        EXPECT_LE(referenceDifference(*engines[model], c), 1e-5F);
    }
}

// The shipped archive holds the packaged weights converted faithfully: its
// output on a small input equals the reference evaluation of the package's
// own layers.
TEST(TfjsConverter, ShippedModelMatchesItsPackage)
{
    const std::optional<Url> archive
        = Bundle::main().url(QStringLiteral("RealESRGAN_x4plus.mlmodel"), QStringLiteral("zip"));
    ASSERT_TRUE(archive.has_value());
    Sandbox sandbox;
    const QString models = sandbox.makeDir(QStringLiteral("models"));
    ZipKit::unzipItem(archive->path(), models);
    const QString compiled = models + QStringLiteral("/RealESRGAN_x4plus.mlmodelc");
    ModelCompiler::compile(models + QStringLiteral("/RealESRGAN_x4plus.mlmodel"), compiled);
    const auto engine = InferenceEngine::loadCompiled(compiled);
    EXPECT_LE(
        referenceDifference(*engine, readJson(TestModels::path(QStringLiteral("esrgan_thick_8x8.json"))).toObject()),
        1e-5F);
}
