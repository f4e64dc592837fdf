// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped super-resolution model through the model runner
// (AIKit::process: reading the file, loading the model, tiles of 256 px with
// a 12 px halo, stitching) at 4x, one image per task (a session of its own).
// Reports seconds per output megapixel ("s_per_out_MP"), the process's peak
// resident memory during the benchmark ("peak_MB", model weights, source and
// result included), and the share of one run spent loading the model
// ("load_share"), which a task pays once for all its images.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "inference/InferenceEngine.h"
#include "catalogue/MAppGroup.h"
#include "inference/ModelCompiler.h"
#include "settings/ProgramIdentity.h"
#include "catalogue/RModel.h"
#include "download/ZipKit.h"
#include "foundation/text/Bundle.h"
#include "foundation/image/Image.h"
#include "pipeline/AIKit.h"
#include "pipeline/ImgTaskVM.h"
#include "pipeline/ModelSession.h"
#include "settings/TaskOptions.h"

namespace
{

QString g_folder;

// A photograph-like PNG of side x side pixels: smooth ramps with fine noise.
Url photoFile(int side)
{
    const cv::Mat pixels = BenchSupport::photoPixels(side, side, static_cast<unsigned>(side));
    Url url = Url::fileURLWithPath(g_folder + QStringLiteral("/photo-%1.png").arg(side));
    Image(pixels).writeImage(url, 1.0);
    return url;
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Argument: input side in pixels.
void process4x(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const RModel model(QStringLiteral("RealESRGAN_x4plus"), QStringLiteral("RealESRGAN_x4plus.mlmodel"), QString());
    const ImgTaskVM row = ImgTaskVM::create(photoFile(side));
    const TaskOptions options;
    const double loadSeconds
        = secondsOf([&] { benchmark::DoNotOptimize(AIKit::loadModel(model, options, ModelSession::defaultLoader())); });

    BenchSupport::resetPeakMemory();
    double seconds = 0.0;
    for (auto _ : state) {
        seconds += secondsOf([&] {
            ModelSession session(model, options);
            const AIKit::Processed result = AIKit::process(session, row);
            if (!result.image || result.image->sizeReal() != QSizeF(4 * side, 4 * side))
                state.SkipWithError("no 4x result");
        });
    }
    const double perRun = seconds / static_cast<double>(state.iterations());
    state.counters["s_per_out_MP"] = perRun / (16.0 * side * side / 1e6);
    state.counters["peak_MB"] = BenchSupport::peakMegabytes();
    state.counters["load_share"] = loadSeconds / perRun;
}

BENCHMARK(process4x)->ArgName("in")->Arg(256)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(process4x)->ArgName("in")->Arg(2048)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    g_folder = home.path();
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_STATE_HOME", home.path().toUtf8());
    ProgramIdentity::install(Program::app);
    QCoreApplication app(argc, argv);

    const std::optional<Url> archive
        = Bundle::main().url(QStringLiteral("RealESRGAN_x4plus.mlmodel"), QStringLiteral("zip"));
    if (!archive) {
        std::fprintf(stderr, "runner_bench: RealESRGAN_x4plus.mlmodel.zip is not staged\n");
        return 1;
    }
    const QString models = MAppGroup::modelsDir();
    ZipKit::unzipItem(archive->path(), models);
    ModelCompiler::compile(
        models + QStringLiteral("/RealESRGAN_x4plus.mlmodel"), models + QStringLiteral("/RealESRGAN_x4plus.mlmodelc"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
