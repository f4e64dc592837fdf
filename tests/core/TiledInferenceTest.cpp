// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <functional>
#include <mutex>
#include <thread>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QScopeGuard>

#include "inference/ComputeGate.h"
#include "inference/InferenceEngine.h"
#include "inference/OneDnnEngine.h"
#include "foundation/system/AppError.h"
#include "foundation/system/StringError.h"
#include "pipeline/TaskCancelled.h"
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

// What the workers of a FakeScaler saw, shared by them.
struct Runs {
    std::mutex lock;
    std::condition_variable changed;
    int started = 0;
    int inFlight = 0;
    int mostInFlight = 0;
    int togetherWanted = 1; // the first runs wait (a while at most) until this many run at once
    std::function<void(int run)> hook;
    std::vector<cv::Size> windows;
    // A worker's memory per window pixel in the advice; 0 advises 1000 bytes
    // whatever the window.
    std::size_t bytesPerPixel = 0;
};

// A free-size "model" that doubles each pixel (nearest neighbour), so tiles
// stitch to exactly the whole-image result. Advises a window 8 px larger than
// asked and three workers, each worker an object of its own.
class FakeScaler final : public InferenceEngine
{
public:
    explicit FakeScaler(std::shared_ptr<Runs> runs)
        : m_runs(std::move(runs))
        , m_signature(
              { { QStringLiteral("input"), { 1, 3, -1, -1 } } }, { { QStringLiteral("output"), { 1, 3, -1, -1 } } })
    {
    }

    const ModelSignature& signature() const override { return m_signature; }

    std::map<QString, Tensor> run(
        const std::map<QString, Tensor>& inputs, const std::vector<QString>& /*names*/) override
    {
        EXPECT_EQ(m_busy.exchange(true), false) << "one engine object on two threads";
        int run = 0;
        {
            std::unique_lock<std::mutex> held(m_runs->lock);
            run = ++m_runs->started;
            ++m_runs->inFlight;
            m_runs->mostInFlight = std::max(m_runs->mostInFlight, m_runs->inFlight);
            const Tensor& given = inputs.at(QStringLiteral("input"));
            m_runs->windows.emplace_back(given.shape()[3], given.shape()[2]);
            m_runs->changed.notify_all();
            if (run <= m_runs->togetherWanted) {
                m_runs->changed.wait_for(
                    held, std::chrono::seconds(20), [&] { return m_runs->inFlight >= m_runs->togetherWanted; });
            }
        }
        const auto done = qScopeGuard([this] {
            const std::lock_guard<std::mutex> held(m_runs->lock);
            --m_runs->inFlight;
            m_busy = false;
        });
        if (m_runs->hook)
            m_runs->hook(run);
        const Tensor& in = inputs.at(QStringLiteral("input"));
        const int height = in.shape()[2];
        const int width = in.shape()[3];
        Tensor out({ 1, 3, 2 * height, 2 * width });
        for (int c = 0; c < 3; ++c) {
            for (int y = 0; y < 2 * height; ++y) {
                for (int x = 0; x < 2 * width; ++x) {
                    out.data()[(static_cast<std::size_t>(c) * 2 * height + y) * 2 * width + x]
                        = in.data()[(static_cast<std::size_t>(c) * height + y / 2) * width + x / 2];
                }
            }
        }
        return { { QStringLiteral("output"), std::move(out) } };
    }

    TilingAdvice tilingAdvice(int side) override
    {
        const std::size_t bytes = m_runs->bytesPerPixel == 0
            ? 1000
            : m_runs->bytesPerPixel * static_cast<std::size_t>(side + 8) * static_cast<std::size_t>(side + 8);
        return { side + 8, 3, bytes, 2 };
    }

    InferenceEngine& worker(int index) override
    {
        if (index == 0)
            return *this;
        while (static_cast<int>(m_workers.size()) < index)
            m_workers.push_back(std::make_unique<FakeScaler>(m_runs));
        return *m_workers[static_cast<std::size_t>(index) - 1];
    }

private:
    std::shared_ptr<Runs> m_runs;
    ModelSignature m_signature;
    std::atomic<bool> m_busy { false };
    std::vector<std::unique_ptr<FakeScaler>> m_workers;
};

cv::Mat doubled(const cv::Mat& rgb)
{
    cv::Mat out(rgb.rows * 2, rgb.cols * 2, rgb.type());
    for (int y = 0; y < out.rows; ++y) {
        for (int x = 0; x < out.cols; ++x)
            out.at<cv::Vec3b>(y, x) = rgb.at<cv::Vec3b>(y / 2, x / 2);
    }
    return out;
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
// result equals the free-size model's whole-image result (same weights; to
// one level, as the engine's Winograd tiling differs with the size).
TEST(TiledInference, RunsFixedSizeModelsInPaddedTilesOfTheirSize)
{
    Sandbox sandbox;
    const auto free = load(sandbox, QStringLiteral("sr_free_x4.mlmodel"));
    const auto fixed = load(sandbox, QStringLiteral("sr_fixed_x4.mlmodel"));

    const cv::Mat large = TestImages::noise(100, 70, 3);
    const std::optional<cv::Mat> tiled = TiledInference(*fixed).run(large, ValueRange {});
    ASSERT_TRUE(tiled);
    EXPECT_TRUE(imagesMatch(*tiled, wholeImage(*free, large, TiledInference::defaultPad), 1));

    const cv::Mat small = TestImages::noise(13, 17, 3);
    const std::optional<cv::Mat> padded = TiledInference(*fixed).run(small, ValueRange {});
    ASSERT_TRUE(padded);
    ASSERT_EQ(padded->size(), cv::Size(52, 68));
    EXPECT_TRUE(imagesMatch(*padded, wholeImage(*free, small, TiledInference::defaultPad), 1));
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

// Tiles run on the workers the engine advises, all at once, each worker on
// an engine object of its own, in windows of the side it advises; the
// stitched result is the whole-image one.
TEST(TiledInference, RunsTilesOnTheAdvisedWorkersAtOnce)
{
    auto runs = std::make_shared<Runs>();
    runs->togetherWanted = 3;
    FakeScaler engine(runs);
    const cv::Mat rgb = TestImages::noise(100, 70, 3);
    const std::optional<cv::Mat> tiled = TiledInference(engine, 16, 2).run(rgb, ValueRange {});
    ASSERT_TRUE(tiled);
    EXPECT_TRUE(imagesMatch(*tiled, doubled(rgb)));
    EXPECT_EQ(runs->mostInFlight, 3);
    // Windows of 16 + 2 x 2 + 8 px give cores of 24 px: 5 x 3 tiles.
    EXPECT_EQ(runs->started, 15);
    for (const cv::Size& window : runs->windows)
        EXPECT_EQ(window, cv::Size(28, 28));
}

// The workers follow the memory budget: the result plus every worker's
// memory must fit the budget, or three quarters of the memory available when
// that is less; one worker always runs.
TEST(TiledInference, WorkersFollowTheMemoryBudget)
{
    struct Case {
        int advised;
        std::size_t perWorker;
        std::size_t result;
        std::size_t budget;
        std::size_t available;
        int workers;
    };
    const std::vector<Case> cases = {
        { 2, 300, 400, 1000, 0, 2 },
        { 2, 300, 500, 1000, 0, 1 },
        { 3, 300, 100, 1000, 0, 3 },
        { 3, 300, 200, 1000, 0, 2 },
        { 2, 300, 400, 1000, 1200, 1 },
        { 2, 300, 400, 1000, 1400, 2 },
        { 2, 300, 5000, 1000, 0, 1 },
        { 1, 0, 0, 1000, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.advised << " workers of " << c.perWorker << ", result " << c.result
                                        << ", budget " << c.budget << ", available " << c.available);
        const InferenceEngine::TilingAdvice advice { 280, c.advised, c.perWorker, 4 };
        EXPECT_EQ(TiledInference::workersFor(advice, c.result, c.budget, c.available), c.workers);
    }

    // The 100 x 70 result of a 50 x 35 image takes 21 000 bytes; with 1 000
    // per worker a budget of 23 500 leaves room for two, 22 500 for one.
    for (const auto& [budget, workers] : { std::pair<std::size_t, int> { 23500, 2 }, { 22500, 1 } }) {
        SCOPED_TRACE(testing::Message() << "budget " << budget);
        auto runs = std::make_shared<Runs>();
        runs->togetherWanted = workers;
        FakeScaler engine(runs);
        TiledInference tiling(engine, 16, 2);
        tiling.setMemoryBudget(budget);
        ASSERT_TRUE(tiling.run(TestImages::noise(50, 35, 3), ValueRange {}));
        EXPECT_EQ(runs->mostInFlight, workers);
    }
}

// A result that leaves too little of the budget for one worker of the advised
// window gets smaller windows, and still stitches to the whole result.
TEST(TiledInference, WindowsShrinkToWhatTheResultLeaves)
{
    // 200 x 150 doubled takes 360 000 bytes; 10 bytes per window pixel.
    const cv::Mat rgb = TestImages::noise(200, 150, 3);
    for (const auto& [room, largest] : { std::pair<std::size_t, int> { 1000000, 76 }, { 20000, 44 } }) {
        SCOPED_TRACE(testing::Message() << "room " << room);
        auto runs = std::make_shared<Runs>();
        runs->bytesPerPixel = 10;
        FakeScaler engine(runs);
        TiledInference tiling(engine, 64, 2);
        tiling.setMemoryBudget(360000 + room);
        const std::optional<cv::Mat> tiled = tiling.run(rgb, ValueRange {});
        ASSERT_TRUE(tiled);
        EXPECT_TRUE(imagesMatch(*tiled, doubled(rgb)));
        ASSERT_FALSE(runs->windows.empty());
        for (const cv::Size& window : runs->windows)
            EXPECT_LE(std::max(window.width, window.height), largest);
        EXPECT_EQ(runs->windows.front().width, largest);
    }
}

// A smaller enlargement asked of the tiling is shrunk tile by tile with the
// same area averaging as shrinking the whole result: the same pixels.
TEST(TiledInference, ShrinksEachTileAsTheWholeResultWouldBe)
{
    qputenv("LUMVANE_INFERENCE_ENGINE", "opencv");
    Sandbox sandbox;
    const auto engine = load(sandbox, QStringLiteral("sr_free_x4.mlmodel"));
    for (const cv::Size size : { cv::Size(45, 37), cv::Size(16, 16), cv::Size(61, 9) }) {
        const cv::Mat rgb = TestImages::noise(size.width, size.height, 3);
        const std::optional<cv::Mat> whole = TiledInference(*engine, 16, 3).run(rgb, ValueRange {});
        ASSERT_TRUE(whole);
        for (const int scale : { 1, 2, 4 }) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " at " << scale << "x");
            const std::optional<cv::Mat> tiled = TiledInference(*engine, 16, 3).run(rgb, ValueRange {}, scale);
            ASSERT_TRUE(tiled);
            cv::Mat expected;
            cv::resize(*whole, expected, size * scale, 0, 0, cv::INTER_AREA);
            EXPECT_TRUE(imagesMatch(*tiled, expected, 0));
        }
    }
}

// Every worker reads the cancel flag before each tile; a failure on one
// worker stops the others; run() returns only when all have finished.
TEST(TiledInference, CancelAndFailuresStopEveryWorker)
{
    std::atomic<bool> cancel { false };
    auto runs = std::make_shared<Runs>();
    runs->togetherWanted = 3;
    runs->hook = [&](int run) {
        if (run == 3)
            cancel = true;
    };
    FakeScaler engine(runs);
    EXPECT_THROW(
        TiledInference(engine, 16, 2, &cancel).run(TestImages::noise(100, 70, 3), ValueRange {}), TaskCancelled);
    EXPECT_LT(runs->started, 15);
    EXPECT_EQ(runs->inFlight, 0);

    auto failing = std::make_shared<Runs>();
    failing->hook = [](int run) {
        if (run == 4)
            throw AppError(QStringLiteral("The model could not be run: test"));
    };
    FakeScaler broken(failing);
    try {
        TiledInference(broken, 16, 2).run(TestImages::noise(100, 70, 3), ValueRange {});
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The model could not be run: test"));
    }
    EXPECT_LT(failing->started, 15);
    EXPECT_EQ(failing->inFlight, 0);
}

// On the oneDNN engine, with the window it advises and two workers on half
// the cores each, the stitched result matches the whole image run on OpenCV
// to within one level, at odd sizes.
TEST(TiledInference, OneDnnWorkersMatchTheWholeImage)
{
    if (OneDnnEngine::instructionSet().isEmpty())
        GTEST_SKIP() << "this CPU lacks the instruction set the oneDNN engine needs";
    ComputeGate::setCores(OneDnnEngine::coresForTwoWorkers);
    Sandbox sandbox;
    const auto engine = load(sandbox, QStringLiteral("sr_free_x4.mlmodel"));
    qputenv("LUMVANE_INFERENCE_ENGINE", "opencv");
    const auto reference = InferenceEngine::loadCompiled(
        TestModels::compile(QStringLiteral("sr_free_x4.mlmodel"), sandbox.path(QStringLiteral("reference.mlmodelc"))));
    qunsetenv("LUMVANE_INFERENCE_ENGINE");
    ASSERT_NE(dynamic_cast<OneDnnEngine*>(engine.get()), nullptr);
    const InferenceEngine::TilingAdvice advice = engine->tilingAdvice(32 + 2 * 6);
    EXPECT_EQ(advice.workers, 2);
    const int side = advice.side;
    struct Case {
        int width;
        int height;
    };
    const std::vector<Case> cases
        = { { 1, 1 }, { 13, 17 }, { side - 1, side + 1 }, { side + 1, side - 1 }, { 2 * side + 5, 37 } };
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const cv::Mat rgb = TestImages::noise(c.width, c.height, 3);
        const std::optional<cv::Mat> tiled = TiledInference(*engine, 32, 6).run(rgb, ValueRange {});
        ASSERT_TRUE(tiled);
        EXPECT_TRUE(imagesMatch(*tiled, wholeImage(*reference, rgb, 6), 1));
    }
    ComputeGate::setCores(0);
}
