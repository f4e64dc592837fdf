// SPDX-License-Identifier: GPL-3.0-or-later
// The image layer on a 12-megapixel photograph (4000 x 3000): Lanczos
// scaling as the pipeline uses it, and the AVIF and WebP encoders with the
// settings result files are written with.
#include <random>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include "foundation/AVIFCoder.h"
#include "foundation/Image.h"
#include "foundation/WebPWriter.h"

namespace
{

// A photograph-like picture: smooth ramps with fine noise, fixed seed.
const Image& photo()
{
    static const Image image = [] {
        cv::Mat pixels(3000, 4000, CV_8UC3);
        std::mt19937 rng(12);
        std::uniform_int_distribution<int> jitter(-6, 6);
        for (int y = 0; y < pixels.rows; ++y) {
            auto* row = pixels.ptr<cv::Vec3b>(y);
            for (int x = 0; x < pixels.cols; ++x) {
                row[x] = cv::Vec3b(cv::saturate_cast<uchar>(30 + x / 20 + jitter(rng)),
                    cv::saturate_cast<uchar>(40 + y / 15 + jitter(rng)),
                    cv::saturate_cast<uchar>(220 - (x + y) / 40 + jitter(rng)));
            }
        }
        return Image(pixels);
    }();
    return image;
}

void lanczosDown(benchmark::State& state)
{
    const Image& image = photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(image.resize(1000.0, 750.0));
    state.SetItemsProcessed(state.iterations() * 12'000'000);
}

void lanczosUp(benchmark::State& state)
{
    // The mask step: a small model output brought up to the photograph's size.
    const Image mask(cv::Mat(320, 320, CV_8UC1, cv::Scalar(128)));
    for (auto _ : state)
        benchmark::DoNotOptimize(mask.resize(4000.0, 3000.0));
    state.SetItemsProcessed(state.iterations() * 12'000'000);
}

void avifEncode(benchmark::State& state)
{
    const Image& image = photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(AVIFCoder::encodedData(image, { 0.6 }));
    state.SetItemsProcessed(state.iterations() * 12'000'000);
}

void webpEncode(benchmark::State& state)
{
    const Image& image = photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(WebPWriter::webpData(image, 0, 95.0F));
    state.SetItemsProcessed(state.iterations() * 12'000'000);
}

} // namespace

BENCHMARK(lanczosDown)->Unit(benchmark::kMillisecond);
BENCHMARK(lanczosUp)->Unit(benchmark::kMillisecond);
BENCHMARK(avifEncode)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(webpEncode)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
