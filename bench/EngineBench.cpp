// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped super-resolution model on both inference engines in one
// process. Part 1 runs them alternately on one tile-sized input (256 px plus
// a 12 px halo on each side) and prints seconds per output megapixel for each
// and their ratio. Part 2 upscales a 2048 x 2048 input 4x with the oneDNN
// engine in 256 px tiles with a 12 px halo, stitched into an 8-bit RGB image
// as a model runner delivers it, and prints the process's peak resident
// memory.
//
// Usage: engine_bench [THREADS] [ROUNDS] [PARTS]
//   defaults: all cores, 3 rounds, parts 12 (1 or 2 runs one part alone)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <omp.h>
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <QTemporaryDir>

#include "BenchSupport.h"
#include "inference/CompiledModel.h"
#include "inference/ModelCompiler.h"
#include "inference/OneDnnEngine.h"
#include "inference/OpenCvEngine.h"
#include "download/ZipKit.h"
#include "foundation/text/Bundle.h"

namespace
{

constexpr int tileSide = 256;
constexpr int halo = 12;
constexpr int scale = 4;

Tensor randomImage(int height, int width)
{
    Tensor image({ 1, 3, height, width });
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.0F, 1.0F);
    for (std::size_t i = 0; i < image.elementCount(); ++i)
        image.data()[i] = value(random);
    return image;
}

double secondsOf(InferenceEngine& engine, const std::map<QString, Tensor>& inputs)
{
    const auto start = std::chrono::steady_clock::now();
    const auto result = engine.run(inputs);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Upscales image tile by tile and returns the seconds taken; the stitched
// result goes into output (8-bit RGB, 4W x 4H).
double upscaleInTiles(InferenceEngine& engine, const Tensor& image, cv::Mat& output)
{
    const int height = image.shape()[2];
    const int width = image.shape()[3];
    const auto start = std::chrono::steady_clock::now();
    for (int y = 0; y < height; y += tileSide) {
        for (int x = 0; x < width; x += tileSide) {
            const int top = std::max(0, y - halo);
            const int left = std::max(0, x - halo);
            const int bottom = std::min(height, y + tileSide + halo);
            const int right = std::min(width, x + tileSide + halo);
            Tensor tile({ 1, 3, bottom - top, right - left });
            for (int c = 0; c < 3; ++c) {
                for (int row = top; row < bottom; ++row) {
                    std::copy_n(image.data() + (static_cast<std::size_t>(c) * height + row) * width + left,
                        right - left,
                        tile.data() + (static_cast<std::size_t>(c) * (bottom - top) + row - top) * (right - left));
                }
            }
            const Tensor result = engine.run({ { QStringLiteral("input"), tile } }).at(QStringLiteral("output"));
            const std::size_t plane = static_cast<std::size_t>(result.shape()[2]) * result.shape()[3];
            const int coreRows = scale * (std::min(height, y + tileSide) - y);
            const int coreColumns = scale * (std::min(width, x + tileSide) - x);
            for (int row = 0; row < coreRows; ++row) {
                auto* pixel = output.ptr<cv::Vec3b>(scale * y + row) + scale * x;
                const float* from = result.data()
                    + static_cast<std::size_t>(scale * (y - top) + row) * result.shape()[3] + scale * (x - left);
                for (int column = 0; column < coreColumns; ++column) {
                    for (int c = 0; c < 3; ++c)
                        pixel[column][c] = cv::saturate_cast<uchar>(from[c * plane + column] * 255.0F);
                }
            }
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int threads = argc > 1 ? std::atoi(argv[1]) : static_cast<int>(std::thread::hardware_concurrency());
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string parts = argc > 3 ? argv[3] : "12";
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::optional<Url> archive
        = Bundle::main().url(QStringLiteral("RealESRGAN_x4plus.mlmodel"), QStringLiteral("zip"));
    if (!archive || threads < 1) {
        std::fprintf(stderr, "engine_bench: RealESRGAN_x4plus.mlmodel.zip is not staged, or bad arguments\n");
        return 1;
    }
    QTemporaryDir models;
    ZipKit::unzipItem(archive->path(), models.path());
    const QString compiled = models.path() + QStringLiteral("/RealESRGAN_x4plus.mlmodelc");
    ModelCompiler::compile(models.path() + QStringLiteral("/RealESRGAN_x4plus.mlmodel"), compiled);
    const QString onnx = CompiledModel::onnxPath(compiled);
    const ModelSignature signature = CompiledModel::readSignature(compiled);

    cv::setNumThreads(threads);
    omp_set_num_threads(threads);
    QString whyNot;
    auto fast = OneDnnEngine::load(onnx, signature, whyNot);
    if (!fast) {
        std::fprintf(stderr, "engine_bench: the oneDNN engine cannot run the model: %s\n", qPrintable(whyNot));
        return 1;
    }
    auto reference = OpenCvEngine::load(onnx, signature);
    std::printf("threads: %d (oneDNN on %s)\n", threads, qPrintable(OneDnnEngine::instructionSet()));

    if (parts.find('1') != std::string::npos) {
        // Part 1: alternate the engines on one tile.
        const int side = tileSide + 2 * halo;
        const std::map<QString, Tensor> tile { { QStringLiteral("input"), randomImage(side, side) } };
        const double outputMegapixels = scale * scale * static_cast<double>(side) * side / 1e6;
        const double firstFast = secondsOf(*fast, tile); // makes the primitives for this size
        const double firstReference = secondsOf(*reference, tile);
        std::vector<double> fastTimes;
        std::vector<double> referenceTimes;
        for (int round = 0; round < rounds; ++round) {
            fastTimes.push_back(secondsOf(*fast, tile) / outputMegapixels);
            referenceTimes.push_back(secondsOf(*reference, tile) / outputMegapixels);
            std::printf(
                "round %d: oneDNN %.3f s/MP, OpenCV %.3f s/MP\n", round + 1, fastTimes.back(), referenceTimes.back());
        }
        const double fastMedian = median(fastTimes);
        const double referenceMedian = median(referenceTimes);
        std::printf("first run at %d x %d: oneDNN %.2f s (primitives and weights made), OpenCV %.2f s\n",
            side,
            side,
            firstFast,
            firstReference);
        std::printf("median s per output MP: oneDNN %.3f, OpenCV %.3f, oneDNN %.2fx faster\n",
            fastMedian,
            referenceMedian,
            referenceMedian / fastMedian);
    }
    if (parts.find('2') == std::string::npos)
        return 0;

    // Part 2: a 2048 x 2048 input in tiles, oneDNN engine, from a fresh
    // engine so the peak includes making its plans.
    reference.reset();
    fast = OneDnnEngine::load(onnx, signature, whyNot);
    const Tensor image = randomImage(2048, 2048);
    BenchSupport::resetPeakMemory();
    const double before = BenchSupport::memoryMegabytes("VmRSS:");
    cv::Mat output(scale * 2048, scale * 2048, CV_8UC3, cv::Scalar::all(0));
    const double seconds = upscaleInTiles(*fast, image, output);
    std::printf("2048 x 2048 in %d px tiles (halo %d): %.1f s, %.3f s per output MP; peak resident %.0f MB "
                "(%.0f MB before, the 8-bit output %.0f MB of it)\n",
        tileSide,
        halo,
        seconds,
        seconds / (scale * scale * 2048.0 * 2048.0 / 1e6),
        BenchSupport::memoryMegabytes("VmHWM:"),
        before,
        static_cast<double>(output.total() * output.elemSize()) / 1048576.0);
    return 0;
}
