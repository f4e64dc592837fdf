// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped super-resolution model run whole-image through the inference
// engine loadCompiled picks. Reports seconds per output megapixel
// ("s_per_out_MP") and the process's peak resident memory during each
// benchmark ("peak_MB", model weights included). Thread scaling on the
// program's real window is engine_bench's run 4.
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

#include <QTemporaryDir>

#include "BenchSupport.h"
#include "inference/ComputeGate.h"
#include "inference/InferenceEngine.h"
#include "inference/ModelCompiler.h"
#include "download/ZipKit.h"
#include "foundation/system/Bundle.h"

namespace
{

std::unique_ptr<InferenceEngine> g_engine;

Tensor randomImage(int side)
{
    Tensor image({ 1, 3, side, side });
    std::mt19937 random(side);
    std::uniform_real_distribution<float> value(0.0F, 1.0F);
    for (std::size_t i = 0; i < image.elementCount(); ++i)
        image.data()[i] = value(random);
    return image;
}

// Arguments: input side in pixels, threads (0 = all cores).
void upscale(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    // The engine loadCompiled picks runs on OpenCV's threads or on OpenMP's.
    cv::setNumThreads(threads == 0 ? -1 : threads);
    ComputeGate::setCores(threads);
    const std::map<QString, Tensor> inputs { { QStringLiteral("input"), randomImage(side) } };
    g_engine->run(inputs); // warm-up: buffers for this size

    BenchSupport::resetPeakMemory();
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(g_engine->run(inputs));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double outputMegapixels = 16.0 * side * side / 1e6;
    const double perRun = seconds / static_cast<double>(state.iterations());
    state.counters["s_per_out_MP"] = perRun / outputMegapixels;
    state.counters["peak_MB"] = BenchSupport::peakMegabytes();
    state.counters["threads"] = threads == 0 ? ComputeGate::cores() : threads;
    cv::setNumThreads(-1);
    ComputeGate::setCores(0);
}

BENCHMARK(upscale)
    ->ArgNames({ "in", "threads" })
    ->Args({ 64, 0 })
    ->Args({ 128, 0 })
    ->Args({ 256, 0 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Url> archive
        = Bundle::main().url(QStringLiteral("RealESRGAN_x4plus.mlmodel"), QStringLiteral("zip"));
    if (!archive) {
        std::fprintf(stderr, "model_bench: RealESRGAN_x4plus.mlmodel.zip is not staged\n");
        return 1;
    }
    QTemporaryDir models;
    ZipKit::unzipItem(archive->path(), models.path());
    const QString compiled = models.path() + QStringLiteral("/RealESRGAN_x4plus.mlmodelc");
    ModelCompiler::compile(models.path() + QStringLiteral("/RealESRGAN_x4plus.mlmodel"), compiled);
    g_engine = InferenceEngine::loadCompiled(compiled);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_engine.reset();
    return 0;
}
