// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <opencv2/core.hpp>

#include "inference/InferenceEngine.h"
#include "foundation/system/AppError.h"
#include "foundation/system/StringError.h"
#include "pipeline/TensorImage.h"
#include "pipeline/TiledInference.h"
#include "support/ImageCompare.h"
#include "support/PhotoImage.h"
#include "support/Sandbox.h"
#include "support/TestModels.h"

namespace
{

std::unique_ptr<InferenceEngine> load(const Sandbox& sandbox, const QString& fileName)
{
    return InferenceEngine::loadCompiled(TestModels::compile(fileName, sandbox.path(fileName + QStringLiteral("c"))));
}

// The 4x model run once on the whole image with its edges mirrored by pad
// pixels, cut back to the image: the reference for the tiles.
cv::Mat wholeImage(InferenceEngine& engine, const cv::Mat& rgb, int pad)
{
    cv::Mat mirrored;
    cv::copyMakeBorder(rgb, mirrored, pad, pad, pad, pad, cv::BORDER_REFLECT_101);
    const std::map<QString, Tensor> outputs
        = engine.run({ { QStringLiteral("input"), TensorImage::fromRgb(mirrored) } }, { QStringLiteral("output") });
    const cv::Mat pixels = *TensorImage::toPixels(outputs.at(QStringLiteral("output")), ValueRange {});
    return pixels(cv::Rect(4 * pad, 4 * pad, 4 * rgb.cols, 4 * rgb.rows)).clone();
}

// The outermost `width` columns on the right and rows at the bottom.
cv::Mat rightEdge(const cv::Mat& image, int width) { return image.colRange(image.cols - width, image.cols); }
cv::Mat bottomEdge(const cv::Mat& image, int width) { return image.rowRange(image.rows - width, image.rows); }

} // namespace

// A free-size model's stitched result equals the whole-image result (with the
// same mirrored halo) at odd sizes: one pixel, smaller than a tile, a tile or
// a window plus or minus one, and many tiles.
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
        EXPECT_TRUE(imagesMatch(*tiled, wholeImage(*engine, rgb, c.pad)));
    }
}

// A flat picture stays flat up to the result's edges: the model sees the
// image continued past its edge, not its own zero padding, which left a
// darker line along the result's edges.
TEST(TiledInference, EdgesOfAFlatPictureStayFlat)
{
    Sandbox sandbox;
    const auto engine = load(sandbox, QStringLiteral("sr_free_x4.mlmodel"));
    struct Case {
        int width;
        int height;
        int tileSize;
    };
    // Sides that are not multiples of the tile, and an image in one window.
    const std::vector<Case> cases = { { 300, 290, 256 }, { 37, 29, 16 }, { 37, 29, 256 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tile " << c.tileSize);
        const cv::Mat flat(c.height, c.width, CV_8UC3, cv::Scalar(90, 140, 200));
        const std::optional<cv::Mat> result = TiledInference(*engine, c.tileSize).run(flat, ValueRange {});
        ASSERT_TRUE(result);
        // Each input pixel becomes the same 4 x 4 block everywhere.
        const cv::Mat block = (*result)(cv::Rect(4 * (c.width / 2), 4 * (c.height / 2), 4, 4));
        cv::Mat expected;
        cv::repeat(block, c.height, c.width, expected);
        EXPECT_TRUE(imagesMatch(*result, expected));
    }
}

// On the default engine, the right and bottom edges of a tiled 4x result of
// an image whose sides are not multiples of the tile equal the untiled run
// (the image in one window) within the engine's tolerance.
TEST(TiledInference, TiledEdgesEqualTheUntiledRun)
{
    Sandbox sandbox;
    const auto engine = load(sandbox, QStringLiteral("sr_free_x4.mlmodel"));
    cv::Mat rgb;
    PhotoImage::make(101, 75).convertTo(rgb, CV_8UC3, 255.0);
    const std::optional<cv::Mat> untiled = TiledInference(*engine, 256, 2).run(rgb, ValueRange {});
    const std::optional<cv::Mat> tiled = TiledInference(*engine, 16, 2).run(rgb, ValueRange {});
    ASSERT_TRUE(untiled && tiled);
    ASSERT_EQ(tiled->size(), cv::Size(404, 300));
    EXPECT_TRUE(imagesMatch(rightEdge(*tiled, 8), rightEdge(*untiled, 8), 1));
    EXPECT_TRUE(imagesMatch(bottomEdge(*tiled, 8), bottomEdge(*untiled, 8), 1));
    EXPECT_TRUE(imagesMatch(*tiled, *untiled, 1));
}

// A fixed-size model gets windows of its own size: on an image larger than
// the input, and on a smaller one whose window is filled by mirroring, the
// result equals the free-size model's whole-image result (same weights).
TEST(TiledInference, RunsFixedSizeModelsInPaddedTilesOfTheirSize)
{
    Sandbox sandbox;
    const auto free = load(sandbox, QStringLiteral("sr_free_x4.mlmodel"));
    const auto fixed = load(sandbox, QStringLiteral("sr_fixed_x4.mlmodel"));

    const cv::Mat large = TestImages::noise(100, 70, 3);
    const std::optional<cv::Mat> tiled = TiledInference(*fixed).run(large, ValueRange {});
    ASSERT_TRUE(tiled);
    EXPECT_TRUE(imagesMatch(*tiled, wholeImage(*free, large, TiledInference::defaultPad)));

    const cv::Mat small = TestImages::noise(13, 17, 3);
    const std::optional<cv::Mat> padded = TiledInference(*fixed).run(small, ValueRange {});
    ASSERT_TRUE(padded);
    ASSERT_EQ(padded->size(), cv::Size(52, 68));
    EXPECT_TRUE(imagesMatch(*padded, wholeImage(*free, small, TiledInference::defaultPad)));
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
