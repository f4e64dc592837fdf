// SPDX-License-Identifier: GPL-3.0-or-later
// The image layer on a 12-megapixel photograph (4000 x 3000): Lanczos
// scaling as the pipeline uses it, and the AVIF and WebP encoders with the
// settings result files are written with.

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include "BenchSupport.h"
#include "foundation/image/AVIFCoder.h"
#include "foundation/image/Image.h"
#include "foundation/image/WebPWriter.h"

namespace
{

// A photograph-like picture: smooth ramps with fine noise, fixed seed.
const Image& photo()
{
    static const Image image(BenchSupport::photoPixels(4000, 3000, 12));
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
