// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <future>
#include <random>

#include <QDir>

#include "inference/CompiledModel.h"
#include "inference/ComputeGate.h"
#include "inference/InferenceEngine.h"
#include "inference/ModelCompiler.h"
#include "inference/OneDnnEngine.h"
#include "inference/OpenCvEngine.h"
#include "download/ZipKit.h"
#include "foundation/system/AppError.h"
#include "foundation/system/Bundle.h"
#include "support/PhotoImage.h"
#include "support/SandboxTest.h"
#include "support/TestModels.h"

namespace
{

using Inputs = std::map<QString, Tensor>;

Tensor noise(const std::vector<int>& shape, unsigned seed)
{
    Tensor tensor(shape);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(0.0F, 1.0F);
    for (std::size_t i = 0; i < tensor.elementCount(); ++i)
        tensor.data()[i] = value(random);
    return tensor;
}

// Every output of a and b agrees to within 1e-5 of its own largest value
// (at least 1, so outputs in 0..1 must agree to 1e-5).
void expectSameOutputs(const std::map<QString, Tensor>& a, const std::map<QString, Tensor>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, tensor] : a) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(b.count(name), 1U);
        float largest = 1.0F;
        for (const float value : tensor.values())
            largest = std::max(largest, std::abs(value));
        EXPECT_LE(TestModels::maxDifference(tensor, b.at(name)), 1e-5F * largest);
    }
}

// Cuts the tile at (x, y) of size side from an [1, C, H, W] tensor with halo
// pixels around it where the image has them; returns the tile and where its
// core starts inside it.
Tensor cutTile(const Tensor& image, int x, int y, int side, int halo, int& coreX, int& coreY)
{
    const int channels = image.shape()[1];
    const int height = image.shape()[2];
    const int width = image.shape()[3];
    const int left = std::max(0, x - halo);
    const int top = std::max(0, y - halo);
    const int right = std::min(width, x + side + halo);
    const int bottom = std::min(height, y + side + halo);
    coreX = x - left;
    coreY = y - top;
    Tensor tile({ 1, channels, bottom - top, right - left });
    for (int c = 0; c < channels; ++c) {
        for (int row = top; row < bottom; ++row) {
            for (int column = left; column < right; ++column) {
                tile.data()[(static_cast<std::size_t>(c) * (bottom - top) + (row - top)) * (right - left)
                    + (column - left)]
                    = image.data()[(static_cast<std::size_t>(c) * height + row) * width + column];
            }
        }
    }
    return tile;
}

class OneDnnEngineTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        if (OneDnnEngine::instructionSet().isEmpty())
            GTEST_SKIP() << "this CPU lacks the instruction set the oneDNN engine needs";
    }

    QString compile(const QString& fileName) const
    {
        QString compiled = m_sandbox.path(fileName + QStringLiteral("c"));
        if (!QDir(compiled).exists())
            ModelCompiler::compile(TestModels::path(fileName), compiled);
        return compiled;
    }

    // The shipped model, unpacked from the staged archive and compiled.
    QString compileShipped() const
    {
        const std::optional<Url> archive
            = Bundle::main().url(QStringLiteral("RealESRGAN_x4plus.mlmodel"), QStringLiteral("zip"));
        if (!archive)
            qFatal("the shipped model archive is not staged");
        const QString models = m_sandbox.makeDir(QStringLiteral("models"));
        ZipKit::unzipItem(archive->path(), models);
        QString compiled = models + QStringLiteral("/RealESRGAN_x4plus.mlmodelc");
        ModelCompiler::compile(models + QStringLiteral("/RealESRGAN_x4plus.mlmodel"), compiled);
        return compiled;
    }

    // The engine loadCompiled picks, which must be oneDNN, and OpenCV's on
    // the same folder.
    std::pair<std::unique_ptr<InferenceEngine>, std::unique_ptr<InferenceEngine>> bothEngines(const QString& compiled)
    {
        std::unique_ptr<InferenceEngine> fast = InferenceEngine::loadCompiled(compiled);
        EXPECT_NE(dynamic_cast<OneDnnEngine*>(fast.get()), nullptr)
            << loggedLines().join(QLatin1Char(' ')).toStdString();
        std::unique_ptr<InferenceEngine> reference
            = OpenCvEngine::load(CompiledModel::onnxPath(compiled), CompiledModel::readSignature(compiled));
        return { std::move(fast), std::move(reference) };
    }
};

} // namespace

// Every generated model of the roles the engine supports, at odd sizes,
// tile size plus and minus one, and a batch of two.
TEST_F(OneDnnEngineTest, MatchesOpenCvOnEveryModelRole)
{
    struct Case {
        const char* file;
        std::vector<int> shape;
    };
    const std::vector<Case> cases = {
        { "sr_free_x4.mlmodel", { 1, 3, 1, 1 } },
        { "sr_free_x4.mlmodel", { 1, 3, 13, 17 } },
        { "sr_free_x4.mlmodel", { 1, 3, 255, 255 } },
        { "sr_fixed_x4.mlmodel", { 1, 3, 64, 64 } },
        { "mask_fixed.mlmodel", { 1, 3, 64, 64 } },
        { "legacy_inputs.mlmodel", { 1, 3, 64, 64 } },
        { "cartoon_1024.mlmodel", { 1, 3, 1024, 1024 } },
        { "colorizer.mlmodel", { 1, 1, 256, 256 } },
        { "engine_ops.mlmodel", { 1, 3, 1, 1 } },
        { "engine_ops.mlmodel", { 1, 3, 13, 17 } },
        { "engine_ops.mlmodel", { 1, 3, 255, 255 } },
        { "engine_ops.mlmodel", { 1, 3, 256, 256 } },
        { "engine_ops.mlmodel", { 1, 3, 257, 257 } },
        { "engine_ops.mlmodel", { 1, 3, 30, 2 } },
        { "engine_shuffle.mlmodel", { 1, 3, 20, 24 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.shape[0] << "x" << c.shape[2] << "x" << c.shape[3]);
        const auto [fast, reference] = bothEngines(compile(QString::fromLatin1(c.file)));
        const Inputs inputs { { QStringLiteral("input"), noise(c.shape, 5) } };
        expectSameOutputs(fast->run(inputs), reference->run(inputs));
    }
}

// The shipped model on a photo-like image, whole and cut into tiles with a
// halo as the model runner cuts them.
TEST_F(OneDnnEngineTest, ShippedModelMatchesOpenCvWholeAndInTiles)
{
    const auto [fast, reference] = bothEngines(compileShipped());
    const Tensor photo = PhotoImage::toTensor(PhotoImage::make(30, 22));
    const Inputs whole { { QStringLiteral("input"), photo } };
    expectSameOutputs(fast->run(whole), reference->run(whole));

    constexpr int side = 16;
    constexpr int halo = 3;
    for (int y = 0; y < 22; y += side) {
        for (int x = 0; x < 30; x += side) {
            SCOPED_TRACE(testing::Message() << "tile at " << x << "," << y);
            int coreX = 0;
            int coreY = 0;
            const Inputs tile { { QStringLiteral("input"), cutTile(photo, x, y, side, halo, coreX, coreY) } };
            expectSameOutputs(fast->run(tile), reference->run(tile));
        }
    }
}

// The shipped model on the window the program tiles with (the engine's
// advice for 256 px and a 12 px halo: the Winograd kernels and schedule the
// program gets), on two workers at once with half the cores each, as the
// program runs it: each worker's output equals OpenCV's to 1e-5, so the 8-bit
// results differ by at most one level.
TEST_F(OneDnnEngineTest, ShippedModelMatchesOpenCvOnTheProgramsWindow)
{
    const auto [fast, reference] = bothEngines(compileShipped());
    ComputeGate::setCores(std::max(ComputeGate::cores(), OneDnnEngine::coresForTwoWorkers));
    const InferenceEngine::TilingAdvice advice = fast->tilingAdvice(256 + 2 * 12);
    ASSERT_EQ(advice.workers, 2);
    const Inputs window { { QStringLiteral("input"),
        PhotoImage::toTensor(PhotoImage::make(advice.side, advice.side)) } };
    InferenceEngine& engine = *fast;
    const auto runOn = [&](int index) {
        const ComputeGate::Share half(2);
        return engine.worker(index).run(window);
    };
    auto second = std::async(std::launch::async, runOn, 1);
    const auto first = runOn(0);
    const auto expected = reference->run(window);
    expectSameOutputs(first, expected);
    expectSameOutputs(second.get(), expected);
    ComputeGate::setCores(0);
}

// Tiles with a halo wider than the network's reach, run one after another at
// changing sizes (more sizes than the engine keeps plans for), stitch to the
// whole-image result.
TEST_F(OneDnnEngineTest, StitchedTilesEqualTheWholeImage)
{
    const auto [fast, reference] = bothEngines(compile(QStringLiteral("engine_ops.mlmodel")));
    const Tensor image = noise({ 1, 3, 70, 101 }, 9);
    const Tensor whole = reference->run({ { QStringLiteral("input"), image } }).at(QStringLiteral("output"));
    Tensor stitched(whole.shape());
    constexpr int side = 32;
    constexpr int halo = 8;
    for (int y = 0; y < 70; y += side) {
        for (int x = 0; x < 101; x += side) {
            int coreX = 0;
            int coreY = 0;
            const Tensor tile = cutTile(image, x, y, side, halo, coreX, coreY);
            const Tensor result = fast->run({ { QStringLiteral("input"), tile } }).at(QStringLiteral("output"));
            const int tileHeight = result.shape()[2];
            const int tileWidth = result.shape()[3];
            for (int c = 0; c < 3; ++c) {
                for (int row = 0; row < 2 * std::min(side, 70 - y); ++row) {
                    for (int column = 0; column < 2 * std::min(side, 101 - x); ++column) {
                        const std::size_t at
                            = (static_cast<std::size_t>(c) * 140 + static_cast<std::size_t>(2 * y + row)) * 202
                            + static_cast<std::size_t>(2 * x + column);
                        const std::size_t from
                            = (static_cast<std::size_t>(c) * tileHeight + static_cast<std::size_t>(2 * coreY + row))
                                * static_cast<std::size_t>(tileWidth)
                            + static_cast<std::size_t>(2 * coreX + column);
                        stitched.data()[at] = result.data()[from];
                    }
                }
            }
        }
    }
    EXPECT_LE(TestModels::maxDifference(stitched, whole), 1e-5F);
}

// A graph with an operator the engine lacks runs on OpenCV, gives the right
// result, and the log says why.
TEST_F(OneDnnEngineTest, FallsBackToOpenCvForOtherOperators)
{
    const QString compiled = compile(QStringLiteral("engine_fallback.mlmodel"));
    QString whyNot;
    EXPECT_EQ(
        OneDnnEngine::load(CompiledModel::onnxPath(compiled), CompiledModel::readSignature(compiled), whyNot), nullptr);
    EXPECT_EQ(whyNot, QStringLiteral("the operator Tanh"));

    const auto engine = InferenceEngine::loadCompiled(compiled);
    EXPECT_NE(dynamic_cast<OpenCvEngine*>(engine.get()), nullptr);
    EXPECT_TRUE(loggedLines().contains(
        QStringLiteral("[Info] Inference engine for engine_fallback.mlmodelc: OpenCV DNN (the operator Tanh)")));
    const std::vector<int> shape { 1, 3, 16, 16 };
    const Tensor input = TestModels::readTensor(TestModels::path(QStringLiteral("engine_fallback.input.f32")), shape);
    const Tensor expected
        = TestModels::readTensor(TestModels::path(QStringLiteral("engine_fallback.expected.f32")), shape);
    const Tensor output = engine->run({ { QStringLiteral("input"), input } }).at(QStringLiteral("output"));
    EXPECT_LE(TestModels::maxDifference(output, expected), 1e-5F);
}

// The choice is logged once per load; the environment variable forces OpenCV.
TEST_F(OneDnnEngineTest, ChoiceIsLoggedAndCanBeForced)
{
    const QString compiled = compile(QStringLiteral("sr_free_x4.mlmodel"));
    const qsizetype start = loggedLines().size();
    InferenceEngine::loadCompiled(compiled);
    EXPECT_EQ(loggedLines().mid(start),
        QStringList { QStringLiteral("[Info] Inference engine for sr_free_x4.mlmodelc: oneDNN (AVX-512)") });

    ::setenv(InferenceEngine::engineVariable, "opencv", 1);
    const auto forced = InferenceEngine::loadCompiled(compiled);
    ::unsetenv(InferenceEngine::engineVariable);
    EXPECT_NE(dynamic_cast<OpenCvEngine*>(forced.get()), nullptr);
    EXPECT_EQ(loggedLines().last(),
        QStringLiteral(
            "[Info] Inference engine for sr_free_x4.mlmodelc: OpenCV DNN (LUMVANE_INFERENCE_ENGINE=opencv)"));
}

// Inputs are checked as by every engine.
TEST_F(OneDnnEngineTest, RefusesInputsThatDoNotFit)
{
    const auto fixed = InferenceEngine::loadCompiled(compile(QStringLiteral("sr_fixed_x4.mlmodel")));
    try {
        fixed->run({ { QStringLiteral("input"), noise({ 1, 3, 32, 64 }, 1) } });
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The model input \"input\" must be [1,3,64,64], not [1,3,32,64]."));
    }
}

// The tiling advice: a window at or a little above the side asked for, two
// workers from eight cores on (one below), the memory a worker holds and the
// model's factor. A second worker, on another thread with half the cores,
// gives what the first gives while both run.
TEST_F(OneDnnEngineTest, AdvisesWindowsAndRunsWorkersAtOnce)
{
    const auto [fast, reference] = bothEngines(compile(QStringLiteral("sr_free_x4.mlmodel")));
    ComputeGate::setCores(4);
    EXPECT_EQ(fast->tilingAdvice(44).workers, 1);
    ComputeGate::setCores(OneDnnEngine::coresForTwoWorkers);
    const InferenceEngine::TilingAdvice advice = fast->tilingAdvice(44);
    EXPECT_EQ(advice.workers, 2);
    EXPECT_GE(advice.side, 44);
    EXPECT_LE(advice.side, 44 + OneDnnEngine::windowGrowth);
    EXPECT_EQ(advice.factor, 4);
    // At least the input and the output of a window.
    EXPECT_GE(advice.bytesPerWorker, std::size_t(3 * 17) * advice.side * advice.side * sizeof(float));

    const Inputs inputs { { QStringLiteral("input"), noise({ 1, 3, advice.side, advice.side }, 3) } };
    InferenceEngine& engine = *fast;
    const auto runOn = [&](int index) {
        const ComputeGate::Share half(2);
        return engine.worker(index).run(inputs);
    };
    auto second = std::async(std::launch::async, runOn, 1);
    const auto first = runOn(0);
    expectSameOutputs(first, second.get());
    expectSameOutputs(first, reference->run(inputs));
    engine.keepWorkers(1);
    expectSameOutputs(runOn(1), first);
    ComputeGate::setCores(0);
}
