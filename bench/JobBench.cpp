// SPDX-License-Identifier: GPL-3.0-or-later
// The whole job of one image as both programs run it
// (AIImageTask::processRow with one model session for every image: reading
// the photo, tiles on the engine's workers, stitching, encoding and placing
// the result) with the shipped 4x model. For each photo size: the first image
// (which loads the model and builds its plans) apart, then the median seconds
// per output megapixel of the following ones, and the process's peak resident
// memory while they ran.
//
// Usage: job_bench [ROUNDS] [SIZE ...] [--jpeg] [--scale 1|2|4]
//   defaults: 3 rounds, sizes 1024x768 2048x1536; PNG photos and results
//   (JPEG with --jpeg); the result kept at 4x (--scale 2 or 1: the 2x and
//   source-size options). A size run once with ROUNDS 1 gives its peak alone,
//   e.g. job_bench 1 4096x4096 for the largest image the program reads.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "catalogue/MAppGroup.h"
#include "catalogue/RModel.h"
#include "download/ZipKit.h"
#include "foundation/image/Image.h"
#include "foundation/system/Bundle.h"
#include "foundation/url/Url.h"
#include "inference/ComputeGate.h"
#include "inference/ModelCompiler.h"
#include "pipeline/AIImageTask.h"
#include "pipeline/ImgTaskVM.h"
#include "pipeline/ModelSession.h"
#include "settings/ProgramIdentity.h"
#include "settings/TaskOptions.h"

namespace
{

struct Size {
    int width = 0;
    int height = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One job; the seconds it took. Stops the program when the job fails.
double job(ModelSession& session, const Url& photo, const QString& outputFolder)
{
    const auto start = std::chrono::steady_clock::now();
    const ImgTaskUpdate outcome = AIImageTask::processRow(
        session,
        ImgTaskVM::create(photo),
        [&](const QString& name) { return Url::fileURLWithPath(outputFolder + QLatin1Char('/') + name); },
        QStringLiteral("bench"),
        false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (outcome.state != ImgProcessState::finished || !outcome.resultURL) {
        std::fprintf(stderr, "job_bench: the job failed: %s\n", qPrintable(outcome.errorMsg.value_or(QString())));
        std::exit(1);
    }
    QFile::remove(outcome.resultURL->path());
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir home;
    for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
        qputenv(name, home.path().toUtf8());
    ProgramIdentity::install(Program::app);
    QCoreApplication app(argc, argv);

    int rounds = 3;
    bool jpeg = false;
    int scale = 4;
    std::vector<Size> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        Size size;
        if (argument == "--jpeg")
            jpeg = true;
        else if (argument == "--scale" && i + 1 < argc)
            scale = std::atoi(argv[++i]);
        else if (std::sscanf(argv[i], "%dx%d", &size.width, &size.height) == 2 && size.width > 0 && size.height > 0)
            sizes.push_back(size);
        else if (i == 1 && std::atoi(argv[i]) > 0)
            rounds = std::atoi(argv[i]);
    }
    if (sizes.empty())
        sizes = { { 1024, 768 }, { 2048, 1536 } };

    const std::optional<Url> archive
        = Bundle::main().url(QStringLiteral("RealESRGAN_x4plus.mlmodel"), QStringLiteral("zip"));
    if (!archive) {
        std::fprintf(stderr, "job_bench: RealESRGAN_x4plus.mlmodel.zip is not staged\n");
        return 1;
    }
    const QString models = MAppGroup::modelsDir();
    ZipKit::unzipItem(archive->path(), models);
    ModelCompiler::compile(
        models + QStringLiteral("/RealESRGAN_x4plus.mlmodel"), models + QStringLiteral("/RealESRGAN_x4plus.mlmodelc"));
    const RModel model(QStringLiteral("RealESRGAN_x4plus"), QStringLiteral("RealESRGAN_x4plus.mlmodel"), QString());
    TaskOptions options;
    options.enlarge = scale == 1 ? EnlargeOption::enlarge1X
        : scale == 2             ? EnlargeOption::enlarge2X
                                 : EnlargeOption::enlarge4X;
    scale = scale == 1 || scale == 2 ? scale : 4;
    std::printf("cores: %d, %s photos, results at %dx\n", ComputeGate::cores(), jpeg ? "JPEG" : "PNG", scale);

    for (const Size& size : sizes) {
        const QString extension = jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
        const Url photo = Url::fileURLWithPath(
            home.path() + QStringLiteral("/photo-%1x%2.%3").arg(size.width).arg(size.height).arg(extension));
        Image(BenchSupport::photoPixels(size.width, size.height, 3)).writeImage(photo, 0.95);
        const QString output = home.path() + QStringLiteral("/out");
        QDir().mkpath(output);
        const double outputMegapixels = 1.0 * scale * scale * size.width * size.height / 1e6;

        BenchSupport::resetPeakMemory();
        ModelSession session(model, options);
        const double first = job(session, photo, output);
        std::vector<double> perMegapixel;
        for (int round = 1; round < rounds; ++round)
            perMegapixel.push_back(job(session, photo, output) / outputMegapixels);
        std::printf("%d x %d (%.1f output MP): first job %.2f s (%.3f s/MP, with loading)",
            size.width,
            size.height,
            outputMegapixels,
            first,
            first / outputMegapixels);
        if (!perMegapixel.empty()) {
            std::printf(", then %.3f s per output MP (median of %zu, %.3f-%.3f)",
                median(perMegapixel),
                perMegapixel.size(),
                *std::min_element(perMegapixel.begin(), perMegapixel.end()),
                *std::max_element(perMegapixel.begin(), perMegapixel.end()));
        }
        std::printf("; peak resident %.0f MB\n", BenchSupport::peakMegabytes());
    }
    return 0;
}
