// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped super-resolution model on the inference engines in one process,
// on the window the program tiles with (the oneDNN engine's advice for
// 256 px plus a 12 px halo on each side). Figures are seconds per output
// megapixel of the window and per useful megapixel (the core of the window,
// which is what a tile adds to the result).
//
// Parts:
//   1  oneDNN on all cores and OpenCV DNN, alternating run by run; their ratio.
//   2  oneDNN as the program runs it: the advised workers running windows at
//      once, each on its share of the cores; throughput per useful MP.
//   3  a 2048 x 2048 input upscaled 4x through TiledInference (workers and
//      all): seconds per output MP and the process's peak resident memory.
//   4  thread scaling of one run on the window: 1, 2, 4, 8 ... all threads.
//   5  the window scan: sides 256 to 432 in steps of 8, each with whether a
//      Winograd convolution transforms whole tensors, the plan's memory and
//      seconds per useful MP on all cores.
//   6  the dense blocks as Winograd chains against the same blocks as oneDNN
//      convolutions one by one, alternating on the window on all cores, and
//      again on half the cores (a worker's team); their ratio and the
//      largest difference between the two outputs.
//
// Usage: engine_bench [THREADS] [ROUNDS] [RUNS]
//   defaults: all cores, 3 rounds, runs 123
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "download/ZipKit.h"
#include "foundation/system/Bundle.h"
#include "inference/CompiledModel.h"
#include "inference/ComputeGate.h"
#include "inference/DnnlPlan.h"
#include "inference/ModelCompiler.h"
#include "inference/OneDnnEngine.h"
#include "inference/OnnxGraph.h"
#include "inference/OpenCvEngine.h"
#include "pipeline/TiledInference.h"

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

std::map<QString, Tensor> window(int side) { return { { QStringLiteral("input"), randomImage(side, side) } }; }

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

double outputMegapixels(int side) { return scale * scale * static_cast<double>(side) * side / 1e6; }
double usefulMegapixels(int side) { return outputMegapixels(side - 2 * halo); }

// Runs `runs` windows on each of `workers` workers at once, each on its share
// of the cores; the seconds until the last finished.
double workersSeconds(InferenceEngine& engine, int workers, int side, int runs)
{
    const auto inputs = window(side);
    std::vector<InferenceEngine*> engines;
    for (int index = 0; index < workers; ++index)
        engines.push_back(&engine.worker(index));
    const auto work = [&](int index, int count) {
        const ComputeGate::Share share(workers);
        for (int run = 0; run < count; ++run)
            engines[static_cast<std::size_t>(index)]->run(inputs);
    };
    // Plans first, so the figure is the steady state.
    {
        std::vector<std::jthread> warm;
        for (int index = 0; index < workers; ++index)
            warm.emplace_back(work, index, 1);
    }
    const auto start = std::chrono::steady_clock::now();
    {
        std::vector<std::jthread> threads;
        for (int index = 0; index < workers; ++index)
            threads.emplace_back(work, index, runs);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int threads = argc > 1 ? std::atoi(argv[1]) : static_cast<int>(std::thread::hardware_concurrency());
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string chosen = argc > 3 ? argv[3] : "123";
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
    ComputeGate::setCores(threads);
    QString whyNot;
    auto fast = OneDnnEngine::load(onnx, signature, whyNot);
    if (!fast) {
        std::fprintf(stderr, "engine_bench: the oneDNN engine cannot run the model: %s\n", qPrintable(whyNot));
        return 1;
    }
    const auto startAdvice = std::chrono::steady_clock::now();
    const InferenceEngine::TilingAdvice advice = fast->tilingAdvice(tileSide + 2 * halo);
    const double adviceSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startAdvice).count();
    const int side = advice.side;
    std::printf("threads: %d (oneDNN on %s); window %d x %d for %d + 2 x %d asked, %d workers, %.0f MB per worker "
                "(advice and a worker's plan: %.2f s)\n",
        threads,
        qPrintable(OneDnnEngine::instructionSet()),
        side,
        side,
        tileSide,
        halo,
        advice.workers,
        static_cast<double>(advice.bytesPerWorker) / 1048576.0,
        adviceSeconds);

    if (chosen.find('1') != std::string::npos) {
        auto reference = OpenCvEngine::load(onnx, signature);
        const auto tile = window(side);
        const double firstFast = secondsOf(*fast, tile);
        const double firstReference = secondsOf(*reference, tile);
        std::vector<double> fastTimes;
        std::vector<double> referenceTimes;
        for (int round = 0; round < rounds; ++round) {
            fastTimes.push_back(secondsOf(*fast, tile) / outputMegapixels(side));
            referenceTimes.push_back(secondsOf(*reference, tile) / outputMegapixels(side));
            std::printf(
                "round %d: oneDNN %.3f s/MP, OpenCV %.3f s/MP\n", round + 1, fastTimes.back(), referenceTimes.back());
        }
        const double fastMedian = median(fastTimes);
        const double referenceMedian = median(referenceTimes);
        const double useful = outputMegapixels(side) / usefulMegapixels(side);
        std::printf("first run at %d x %d: oneDNN %.2f s (its plan made), OpenCV %.2f s\n",
            side,
            side,
            firstFast,
            firstReference);
        std::printf("run 1, one run at a time on all cores, median s per output MP: oneDNN %.3f (%.3f per useful "
                    "MP), OpenCV %.3f (%.3f per useful MP); oneDNN %.2fx faster\n",
            fastMedian,
            fastMedian * useful,
            referenceMedian,
            referenceMedian * useful,
            referenceMedian / fastMedian);
    }
    if (chosen.find('2') != std::string::npos) {
        const int runs = std::max(2, rounds);
        std::vector<double> one;
        std::vector<double> several;
        for (int round = 0; round < 3; ++round) {
            one.push_back(workersSeconds(*fast, 1, side, runs) / (runs * usefulMegapixels(side)));
            several.push_back(
                workersSeconds(*fast, advice.workers, side, runs) / (runs * advice.workers * usefulMegapixels(side)));
        }
        std::printf("run 2, s per useful MP: one worker %.3f, %d workers at once %.3f (%.2fx the throughput)\n",
            median(one),
            advice.workers,
            median(several),
            median(one) / median(several));
    }
    if (chosen.find('3') != std::string::npos) {
        // From a fresh engine, so the peak includes making its plans.
        fast = OneDnnEngine::load(onnx, signature, whyNot);
        cv::Mat image(2048, 2048, CV_8UC3);
        cv::randu(image, 0, 256);
        BenchSupport::resetPeakMemory();
        const double before = BenchSupport::memoryMegabytes("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        const std::optional<cv::Mat> output = TiledInference(*fast).run(image, ValueRange {});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("run 3, 2048 x 2048 through TiledInference: %.1f s, %.3f s per output MP; peak resident %.0f "
                    "MB (%.0f MB before, the 8-bit output %.0f MB of it)\n",
            seconds,
            seconds / outputMegapixels(2048),
            BenchSupport::memoryMegabytes("VmHWM:"),
            before,
            output ? static_cast<double>(output->total() * output->elemSize()) / 1048576.0 : 0.0);
    }
    if (chosen.find('4') != std::string::npos) {
        const auto tile = window(side);
        double single = 0.0;
        for (int count = 1; count <= threads; count = count * 2 > threads && count < threads ? threads : count * 2) {
            ComputeGate::setCores(count);
            secondsOf(*fast, tile);
            std::vector<double> times;
            for (int round = 0; round < std::min(rounds, 3); ++round)
                times.push_back(secondsOf(*fast, tile));
            const double seconds = median(times);
            if (count == 1)
                single = seconds;
            std::printf("run 4, %2d threads on %d x %d: %.2f s a run, %.3f s per useful MP, %.2fx one thread\n",
                count,
                side,
                side,
                seconds,
                seconds / usefulMegapixels(side),
                single / seconds);
        }
        ComputeGate::setCores(threads);
    }
    if (chosen.find('5') != std::string::npos) {
        QFile file(onnx);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        const DnnlProgram program = DnnlProgram::lower(
            OnnxGraph::readGraph(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
        const dnnl::engine cpu(dnnl::engine::kind::cpu, 0);
        for (int scan = 256; scan <= 432; scan += 8) {
            const std::vector<std::vector<int>> shapes { { 1, 3, scan, scan } };
            const bool whole = DnnlPlan::transformsWholeTensors(program, shapes, cpu);
            DnnlWeightCache weights;
            const DnnlPlan plan(program, shapes, cpu, weights);
            auto engine = OneDnnEngine::load(onnx, signature, whyNot);
            const auto tile = window(scan);
            secondsOf(*engine, tile);
            std::vector<double> times;
            for (int round = 0; round < rounds; ++round)
                times.push_back(secondsOf(*engine, tile) / usefulMegapixels(scan));
            std::printf("run 5, window %d: %s, arena %.0f MB + scratchpad %.0f MB, %.3f s per useful MP\n",
                scan,
                whole ? "whole-tensor transforms" : "tile by tile",
                static_cast<double>(plan.arenaBytes()) / 1048576.0,
                static_cast<double>(plan.scratchpadBytes()) / 1048576.0,
                median(times));
        }
    }
    if (chosen.find('6') != std::string::npos) {
        // The flag is read when a plan is made: each engine makes its plan on
        // its first run.
        auto chains = OneDnnEngine::load(onnx, signature, whyNot);
        auto convolutions = OneDnnEngine::load(onnx, signature, whyNot);
        const auto tile = window(side);
        for (const int team : { threads, std::max(1, threads / 2) }) {
            ComputeGate::setCores(team);
            const auto withChains = chains->run(tile);
            DnnlPlan::useWinogradChains(false);
            const auto without = convolutions->run(tile);
            DnnlPlan::useWinogradChains(true);
            float difference = 0.0F;
            for (const auto& [name, tensor] : withChains) {
                for (std::size_t i = 0; i < tensor.elementCount(); ++i)
                    difference = std::max(difference, std::abs(tensor.data()[i] - without.at(name).data()[i]));
            }
            std::vector<double> chainTimes;
            std::vector<double> convolutionTimes;
            for (int round = 0; round < rounds; ++round) {
                chainTimes.push_back(secondsOf(*chains, tile) / outputMegapixels(side));
                convolutionTimes.push_back(secondsOf(*convolutions, tile) / outputMegapixels(side));
            }
            std::printf("run 6, %d threads, median s per output MP: dense blocks as Winograd chains %.3f, as oneDNN "
                        "convolutions %.3f: %.2fx; outputs differ by at most %.2g\n",
                team,
                median(chainTimes),
                median(convolutionTimes),
                median(convolutionTimes) / median(chainTimes),
                static_cast<double>(difference));
        }
        ComputeGate::setCores(threads);
    }
    return 0;
}
