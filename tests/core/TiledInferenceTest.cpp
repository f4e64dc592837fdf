// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "inference/InferenceEngine.h"
#include "foundation/system/AppError.h"
#include "foundation/system/StringError.h"
#include "pipeline/TensorImage.h"
#include "pipeline/TiledInference.h"
#include "support/ImageCompare.h"
#include "support/Sandbox.h"
#include "support/TestModels.h"

namespace
{

std::unique_ptr<InferenceEngine> load(const Sandbox& sandbox, const QString& fileName)
{
    return InferenceEngine::loadCompiled(TestModels::compile(fileName, sandbox.path(fileName + QStringLiteral("c"))));
}

// The model run once on the whole image: the reference for the tiles.
cv::Mat wholeImage(InferenceEngine& engine, const cv::Mat& rgb)
{
    const std::map<QString, Tensor> outputs
        = engine.run({ { QStringLiteral("input"), TensorImage::fromRgb(rgb) } }, { QStringLiteral("output") });
    return *TensorImage::toPixels(outputs.at(QStringLiteral("output")), ValueRange {});
}

} // namespace

// A free-size model's stitched result equals the whole-image result at odd
// sizes: one pixel, smaller than a tile, a tile or a window plus or minus one,
// and many tiles.
TEST(TiledInference, StitchesFreeSizeTilesLikeTheWholeImage)
{
    struct Case {
        int width;
        int height;
        int tileSize;
        int pad;
    };
    const std::vector<Case> cases = {
        { 1, 1, 256, 12 },
        { 13, 17, 256, 12 },
        { 255, 257, 256, 12 },
        { 279, 281, 256, 12 },
        { 281, 300, 256, 12 },
        { 13, 17, 4, 2 },
        { 15, 17, 16, 2 },
        { 19, 21, 16, 2 },
        { 33, 7, 16, 1 },
    };
    // Exact equality is a property of the tiling, so this runs on the engine
    // whose results do not depend on the size of what it is given.
    qputenv("LUMVANE_INFERENCE_ENGINE", "opencv");
    Sandbox sandbox;
    const auto engine = load(sandbox, QStringLiteral("sr_free_x4.mlmodel"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tile " << c.tileSize << " pad " << c.pad);
        const cv::Mat rgb = TestImages::noise(c.width, c.height, 3);
        const std::optional<cv::Mat> tiled = TiledInference(*engine, c.tileSize, c.pad).run(rgb, ValueRange {});
        ASSERT_TRUE(tiled);
        EXPECT_EQ(tiled->size(), cv::Size(4 * c.width, 4 * c.height));
        EXPECT_TRUE(imagesMatch(*tiled, wholeImage(*engine, rgb)));
    }
}

// A fixed-size model gets windows of its own size: on an image larger than
// the input the result equals the free-size model's whole-image result (same
// weights); on a smaller one the mirrored fill touches only the outer edge.
TEST(TiledInference, RunsFixedSizeModelsInPaddedTilesOfTheirSize)
{
    Sandbox sandbox;
    const auto free = load(sandbox, QStringLiteral("sr_free_x4.mlmodel"));
    const auto fixed = load(sandbox, QStringLiteral("sr_fixed_x4.mlmodel"));

    const cv::Mat large = TestImages::noise(100, 70, 3);
    const std::optional<cv::Mat> tiled = TiledInference(*fixed).run(large, ValueRange {});
    ASSERT_TRUE(tiled);
    EXPECT_TRUE(imagesMatch(*tiled, wholeImage(*free, large)));

    const cv::Mat small = TestImages::noise(13, 17, 3);
    const std::optional<cv::Mat> padded = TiledInference(*fixed).run(small, ValueRange {});
    ASSERT_TRUE(padded);
    ASSERT_EQ(padded->size(), cv::Size(52, 68));
    const cv::Rect inner(0, 0, 48, 64);
    EXPECT_TRUE(imagesMatch((*padded)(inner), wholeImage(*free, small)(inner)));
}

// A model whose output is not a whole enlargement cannot be tiled, and a result
// past the largest readable image is refused before its memory is taken.
TEST(TiledInference, RefusesWhatItCannotStitch)
{
    Sandbox sandbox;
    const auto probe = load(sandbox, QStringLiteral("size_probe.mlmodel"));
    EXPECT_TRUE(TiledInference(*probe).run(TestImages::noise(40, 30, 3), ValueRange {}));
    EXPECT_THROW(TiledInference(*probe).run(TestImages::noise(300, 30, 3), ValueRange {}), AppError);

    const auto model = load(sandbox, QStringLiteral("sr_free_x4.mlmodel"));
    try {
        TiledInference(*model).run(cv::Mat(4097, 4097, CV_8UC3, cv::Scalar::all(0)), ValueRange {});
        ADD_FAILURE() << "no error";
    } catch (const StringError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("The result of 16388 x 16388 pixels is too large to hold in memory."));
    }
}

// Tensor values map linearly onto 0..255 and are clamped; anything but one or
// three channels is no image.
TEST(TensorImage, MapsValueRangesOntoBytes)
{
    const Tensor values({ 1, 1, 1, 5 }, { -2.0F, -1.0F, 0.0F, 1.0F, 3.0F });
    const std::optional<cv::Mat> pen = TensorImage::toPixels(values, ValueRange { -1.0F, 1.0F });
    ASSERT_TRUE(pen);
    EXPECT_TRUE(imagesMatch(*pen, cv::Mat(cv::Mat_<uchar>({ 1, 5 }, { 0, 0, 128, 255, 255 }))));
    const std::optional<cv::Mat> image = TensorImage::toPixels(values, ValueRange {});
    ASSERT_TRUE(image);
    EXPECT_TRUE(imagesMatch(*image, cv::Mat(cv::Mat_<uchar>({ 1, 5 }, { 0, 0, 0, 255, 255 }))));
    EXPECT_FALSE(TensorImage::toPixels(Tensor({ 1, 2, 1, 1 }), ValueRange {}));
    EXPECT_FALSE(TensorImage::toPixels(Tensor({ 1, 3, 4 }), ValueRange {}));
}
