// SPDX-License-Identifier: GPL-3.0-or-later
// A whole task of the main program: a batch of eight photographs of
// 512 x 384 through the shipped 4x model, from the start button's operation
// to the last result on disk (reading, the model, tiles, stitching, writing
// PNG). Reports seconds per batch and per output megapixel
// ("s_per_out_MP").
#include <chrono>
#include <cstdio>
#include <optional>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "catalogue/MDBHelper.h"
#include "foundation/image/Image.h"
#include "foundation/url/Url.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/ProgramIdentity.h"

namespace
{

constexpr int photoCount = 8;
constexpr int photoWidth = 512;
constexpr int photoHeight = 384;

QString g_folder;

QList<Url> photoFiles()
{
    QList<Url> urls;
    for (int i = 0; i < photoCount; ++i) {
        const cv::Mat pixels = BenchSupport::photoPixels(photoWidth, photoHeight, static_cast<unsigned>(i + 1));
        const Url url = Url::fileURLWithPath(g_folder + QStringLiteral("/photo-%1.png").arg(i));
        Image(pixels).writeImage(url, 1.0);
        urls.append(url);
    }
    return urls;
}

void batch(benchmark::State& state)
{
    GlobalViewModel& viewModel = GlobalViewModel::shared();
    viewModel.setSelectionModelKey(QStringLiteral("RealESRGAN_x4plus"));
    const QList<Url> photos = photoFiles();
    int run = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const QString output = g_folder + QStringLiteral("/out-%1").arg(run++);
        QDir().mkpath(output);
        viewModel.setActionImgs({});
        viewModel.addImageFiles(photos);
        viewModel.setOutputFolder(Url::fileURLWithPath(output, true));
        viewModel.startTask();
        while (viewModel.isStartButtonDisabled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (QDir(output).entryList(QDir::Files).size() != photoCount)
            state.SkipWithError("not every result was written");
    }
    // Wall time: the batch runs on the task's threads, so the benchmark's
    // rate counters (divided by this thread's CPU time) would not fit.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["s_per_out_MP"]
        = seconds / static_cast<double>(state.iterations()) / (photoCount * 16.0 * photoWidth * photoHeight / 1e6);
}

BENCHMARK(batch)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    g_folder = home.path();
    for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
        qputenv(name, home.path().toUtf8());
    ProgramIdentity::install(Program::app);
    QCoreApplication app(argc, argv);
    MDBHelper::shared().startupTask();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
