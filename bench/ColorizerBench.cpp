// SPDX-License-Identifier: GPL-3.0-or-later
// The colouriser on a 12-megapixel photograph (4000 x 3000) with the tiny
// generated colouriser model, so the time is the colouriser's own work (two
// redraws, three Lab conversions at full size, one at 256 x 256) rather than
// a network's. Runs on one thread and on all; the Lab conversions alone are
// timed too, in megapixels per second ("MP_per_s"). Reports the peak
// resident memory of a colourisation ("peak_MB").
#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "catalogue/MAppGroup.h"
#include "inference/ModelCompiler.h"
#include "foundation/image/Image.h"
#include "pipeline/ImageColorizer.h"
#include "pipeline/ImageLab.h"

namespace
{

// A photograph-like picture: smooth ramps with fine noise, fixed seed.
const Image& photo()
{
    static const Image image(BenchSupport::photoPixels(4000, 3000, 12));
    return image;
}

// Runs on the given number of threads (0 = all cores) for the benchmark's
// lifetime.
class Threads final
{
public:
    explicit Threads(const benchmark::State& state)
        : m_threads(static_cast<int>(state.range(0)))
    {
        cv::setNumThreads(m_threads == 0 ? -1 : m_threads);
    }
    ~Threads() { cv::setNumThreads(-1); }
    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;

    int count() const { return m_threads == 0 ? cv::getNumThreads() : m_threads; }

private:
    int m_threads;
};

constexpr double kMegapixels = 12.0;

// Argument: threads (0 = all cores).
void colorize(benchmark::State& state)
{
    const Threads threads(state);
    const Image& image = photo();
    BenchSupport::resetPeakMemory();
    for (auto _ : state) {
        const auto result = ImageColorizer::colorize(image);
        if (!result)
            state.SkipWithError("the colouriser gave no image");
        benchmark::DoNotOptimize(result);
    }
    state.counters["peak_MB"] = BenchSupport::peakMegabytes();
    state.counters["threads"] = threads.count();
}

void toLab(benchmark::State& state)
{
    const Threads threads(state);
    const Image& image = photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageLab::toLab(image));
    state.counters["MP_per_s"] = benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["threads"] = threads.count();
}

void imageFromLab(benchmark::State& state)
{
    const Threads threads(state);
    const Image& image = photo();
    const LabChannels lab = ImageLab::toLab(image);
    const QSize size(image.pixels().cols, image.pixels().rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageLab::imageFromLab(lab, size));
    state.counters["MP_per_s"] = benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["threads"] = threads.count();
}

BENCHMARK(colorize)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(toLab)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(imageFromLab)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The shared models folder lives in a temporary data folder.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QDir().mkpath(MAppGroup::modelsDir());
    ModelCompiler::compile(
        QStringLiteral(LUMVANE_BENCH_COLORIZER), MAppGroup::modelsDir() + QStringLiteral("/colorizerA.mlmodelc"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
