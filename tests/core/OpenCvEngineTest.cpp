// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "inference/InferenceEngine.h"
#include "inference/ModelCompiler.h"
#include "foundation/system/AppError.h"
#include "support/Sandbox.h"
#include "support/TestModels.h"

namespace
{

// Runs compiled models through the inference engine and checks the shapes, values and error
// messages that come back. compileAndLoad compiles a test model into the test's Sandbox and loads
// the engine from the result, so both steps are exercised together. ramp supplies repeatable
// input, and runError turns a refusal into text that can be compared. Where a test keeps an
// engine, the sandbox is declared first and so outlives it.
std::unique_ptr<InferenceEngine> compileAndLoad(const Sandbox& sandbox, const QString& fileName)
{
    const QString compiled = sandbox.path(fileName + QStringLiteral("c"));
    ModelCompiler::compile(TestModels::path(fileName), compiled);
    return InferenceEngine::loadCompiled(compiled);
}

// Values are (i * 37) % 101 / 100, so they start 0, 0.37, 0.74, 0.10, stay within 0 to 1 and
// repeat only after 101 elements. Neighbours differ clearly, which lets a misplaced pixel show.
Tensor ramp(const std::vector<int>& shape)
{
    Tensor tensor(shape);
    for (std::size_t i = 0; i < tensor.elementCount(); ++i)
        tensor.data()[i] = static_cast<float>((i * 37) % 101) / 100.0F;
    return tensor;
}

// The text returned for a run that succeeds matches no expected message, so a missing refusal
// fails the comparison. Exceptions of other types pass through.
QString runError(
    InferenceEngine& engine, const std::map<QString, Tensor>& inputs, const std::vector<QString>& outputs = {})
{
    try {
        engine.run(inputs, outputs);
    } catch (const AppError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

// Every model role loads from its compiled folder, reports a fixed or free
// input size and gives its named output in the expected shape.
TEST(OpenCvEngine, RunsEveryModelRole)
{
    struct Case {
        const char* file;
        // QSize takes the width first while the shapes put the height first; the fixed models
        // listed here are square, so the order makes no difference.
        std::optional<QSize> fixedSize;
        std::vector<int> input;
        const char* output;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        { "sr_free_x4.mlmodel", std::nullopt, { 1, 3, 13, 17 }, "output", { 1, 3, 52, 68 } },
        { "sr_free_x4.mlmodel", std::nullopt, { 1, 3, 1, 1 }, "output", { 1, 3, 4, 4 } },
        { "sr_fixed_x4.mlmodel", QSize(64, 64), { 1, 3, 64, 64 }, "output", { 1, 3, 256, 256 } },
        { "mask_fixed.mlmodel", QSize(64, 64), { 1, 3, 64, 64 }, "output", { 1, 1, 64, 64 } },
        { "pen_fixed_128.mlmodel", QSize(128, 128), { 1, 3, 128, 128 }, "output", { 1, 1, 128, 128 } },
        { "cartoon_1024.mlmodel", QSize(1024, 1024), { 1, 3, 1024, 1024 }, "output", { 1, 3, 1024, 1024 } },
        { "colorizer.mlmodel", QSize(256, 256), { 1, 1, 256, 256 }, "var_518", { 1, 2, 256, 256 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh sandbox for each case keeps the two sr_free_x4 cases from compiling into the
        // same path.
        Sandbox sandbox;
        const auto engine = compileAndLoad(sandbox, QString::fromLatin1(c.file));
        EXPECT_EQ(engine->signature().fixedInputSize(), c.fixedSize);
        EXPECT_EQ(engine->signature().isFixedInputSize(), c.fixedSize.has_value());
        const QString output = QString::fromLatin1(c.output);
        const auto result = engine->run({ { QStringLiteral("input"), ramp(c.input) } }, { output });
        // The at() below throws for a missing name, so the check has to stop the test first.
        ASSERT_EQ(result.count(output), 1U);
        EXPECT_EQ(result.at(output).shape(), c.expected);
    }
}

// Values come out where the layout says: the colouriser's two Lab channels,
// and the super-resolution model's pixel shuffle (each output pixel is close
// to the input pixel it came from, channel for channel).
TEST(OpenCvEngine, KeepsTheTensorLayout)
{
    Sandbox sandbox;
    const auto colorizer = compileAndLoad(sandbox, QStringLiteral("colorizer.mlmodel"));
    Tensor lightness({ 1, 1, 256, 256 });
    for (std::size_t i = 0; i < lightness.elementCount(); ++i)
        lightness.data()[i] = static_cast<float>(i % 101);
    // No output names are passed, and the result must still hold var_518.
    const Tensor ab = colorizer->run({ { QStringLiteral("input"), lightness } }).at(QStringLiteral("var_518"));
    const std::size_t plane = 256 * 256;
    // The two channels lie one after the other, so the second starts at offset plane. Steps of 997
    // sample 66 pixels spread over rows and columns. A lightness of 100 must give 20 and -15.
    for (std::size_t i = 0; i < plane; i += 997) {
        EXPECT_NEAR(ab.data()[i], 0.4F * lightness.data()[i] - 20.0F, 1e-4F);
        EXPECT_NEAR(ab.data()[plane + i], -0.3F * lightness.data()[i] + 15.0F, 1e-4F);
    }

    const auto upscaler = compileAndLoad(sandbox, QStringLiteral("sr_free_x4.mlmodel"));
    // Height and width differ so that swapping them would show.
    const int h = 5;
    const int w = 7;
    const Tensor image = ramp({ 1, 3, h, w });
    const Tensor big = upscaler->run({ { QStringLiteral("input"), image } }).at(QStringLiteral("output"));
    float worst = 0.0F;
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < 4 * h; ++y) {
            for (int x = 0; x < 4 * w; ++x) {
                // Integer division maps each block of 4 by 4 output pixels to one input pixel: c =
                // 1, y = 9, x = 6 reads input index (5 + 2) * 7 + 1 = 50 and output index (20 + 9)
                // * 28 + 6 = 818.
                const float source = image.data()[(c * h + y / 4) * w + x / 4];
                worst = std::max(worst, std::abs(big.data()[(c * 4 * h + y) * 4 * w + x] - source));
            }
        }
    }
    // A shift by one column, row or channel changes the ramp by at least 0.18, so it would exceed
    // this limit.
    EXPECT_LT(worst, 0.15F);
}

TEST(OpenCvEngine, RefusesInputsThatDoNotFit)
{
    Sandbox sandbox;
    const auto engine = compileAndLoad(sandbox, QStringLiteral("sr_fixed_x4.mlmodel"));
    EXPECT_EQ(runError(*engine, { { QStringLiteral("input"), ramp({ 1, 3, 32, 64 }) } }),
        QStringLiteral("The model input \"input\" must be [1,3,64,64], not [1,3,32,64]."));
    // The call both lacks "input" and has an unknown "image"; the missing input is the one that
    // must be reported.
    EXPECT_EQ(runError(*engine, { { QStringLiteral("image"), ramp({ 1, 3, 64, 64 }) } }),
        QStringLiteral("The model input \"input\" is missing."));
    EXPECT_EQ(runError(*engine,
                  { { QStringLiteral("input"), ramp({ 1, 3, 64, 64 }) }, { QStringLiteral("mask"), ramp({ 1 }) } }),
        QStringLiteral("The model has no input \"mask\"."));
    EXPECT_EQ(runError(*engine, { { QStringLiteral("input"), ramp({ 1, 3, 64, 64 }) } }, { QStringLiteral("mask") }),
        QStringLiteral("The model has no output \"mask\"."));
}

TEST(OpenCvEngine, RefusesFoldersWithoutAModel)
{
    Sandbox sandbox;
    sandbox.writeFile(QStringLiteral("bad.mlmodelc/manifest.json"), "{ not json");
    // This manifest is valid JSON with both lists filled, so loading gets past it and fails on the
    // absent model.onnx.
    sandbox.writeFile(QStringLiteral("nograph.mlmodelc/manifest.json"),
        R"({"inputs":[{"name":"input","shape":[1,3,-1,-1]}],"outputs":[{"name":"output","shape":[1,3,-1,-1]}]})");
    struct Case {
        const char* folder;
        const char* message;
    };
    // Each case gets one step further: no folder, an unreadable manifest, then a good manifest
    // without its model.
    for (const Case& c : { Case { "missing.mlmodelc", "does not exist" },
             Case { "bad.mlmodelc", "is malformed" },
             Case { "nograph.mlmodelc", "model.onnx does not exist" } }) {
        SCOPED_TRACE(c.folder);
        try {
            InferenceEngine::loadCompiled(sandbox.path(QString::fromLatin1(c.folder)));
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.message))) << error.what();
        }
    }
}
