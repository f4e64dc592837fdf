// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "inference/InferenceEngine.h"
#include "catalogue/ShippedModel.h"
#include "foundation/system/Bundle.h"
#include "pipeline/TiledInference.h"
#include "support/ReportCollector.h"
#include "support/SandboxTest.h"
#include "support/TestModels.h"
#include "support/ZipBuilder.h"

namespace
{

const QString kStart = QStringLiteral("[Info] System embed AI model not exist. Start init");
const QString kCompiled = QStringLiteral("[Info] Success compile ai model RealESRGAN_x4plus");
const QString kFinished = QStringLiteral("[Info] Init system model finished");
const QString kSkip = QStringLiteral("[Info] System embed ai model exist. Skip init");

class ShippedModelTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        m_reports.emplace();
    }

    // Reports sent to the error-reporting service.
    std::optional<ReportCollector> m_reports;

    // The models folder of the shared container, with a model of another key
    // that no install may touch.
    QString models() const { return m_sandbox.path(QStringLiteral("container/models")); }
    void putOtherModel() const { m_sandbox.writeFile(QStringLiteral("container/models/Resr.mlmodelc/marker"), "m"); }
    QStringList modelsContent() const
    {
        return QDir(models()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    // A resource folder whose archive holds what builder holds.
    Bundle bundleWith(const ZipBuilder* builder) const
    {
        const QString folder = m_sandbox.makeDir(QStringLiteral("bundle"));
        m_sandbox.remove(QStringLiteral("bundle/RealESRGAN_x4plus.mlmodel.zip"));
        if (builder != nullptr)
            builder->write(folder + QStringLiteral("/RealESRGAN_x4plus.mlmodel.zip"));
        return *Bundle::open(Url::fileURLWithPath(folder, true));
    }
    QStringList linesSince(qsizetype start) const { return loggedLines().mid(start); }
};

QByteArray testModelBytes(const QString& fileName)
{
    QFile file(TestModels::path(fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A crop of a real photograph (see tests/fixtures/README), RGB.
cv::Mat photograph()
{
    const cv::Mat bgr = cv::imread(LUMVANE_TEST_FIXTURES "/coffee-spoon.png", cv::IMREAD_COLOR);
    cv::Mat rgb;
    if (!bgr.empty())
        cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return rgb;
}

double meanSquaredError(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat difference;
    cv::subtract(a, b, difference, cv::noArray(), CV_32F);
    difference = difference.mul(difference);
    const cv::Scalar sums = cv::sum(difference);
    return (sums[0] + sums[1] + sums[2]) / static_cast<double>(a.total() * 3);
}

// The mean of a - b over all channel values, in levels: below 0 when a is darker.
double meanDifference(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat difference;
    cv::subtract(a, b, difference, cv::noArray(), CV_32F);
    const cv::Scalar sums = cv::sum(difference);
    return (sums[0] + sums[1] + sums[2]) / static_cast<double>(a.total() * 3);
}

// Mean gradient magnitude of the brightness: how much edge detail an image has.
double sharpness(const cv::Mat& image)
{
    cv::Mat grey;
    cv::cvtColor(image, grey, cv::COLOR_RGB2GRAY);
    cv::Mat dx;
    cv::Mat dy;
    cv::Sobel(grey, dx, CV_32F, 1, 0);
    cv::Sobel(grey, dy, CV_32F, 0, 1);
    cv::Mat magnitude;
    cv::magnitude(dx, dy, magnitude);
    return cv::mean(magnitude)[0];
}

} // namespace

// First start installs, later starts skip, a deleted compiled folder comes
// back at the next start; leftovers of Mac-made archives are removed.
TEST_F(ShippedModelTest, InstallsAtEveryStartWithoutTheCompiledModel)
{
    putOtherModel();
    ZipBuilder archive;
    archive.file(QStringLiteral("RealESRGAN_x4plus.mlmodel"), testModelBytes(QStringLiteral("sr_free_x4.mlmodel")))
        .file(QStringLiteral("__MACOSX/._RealESRGAN_x4plus.mlmodel"), "resource fork");
    const Bundle bundle = bundleWith(&archive);
    const QStringList installed { QStringLiteral("RealESRGAN_x4plus.mlmodelc"), QStringLiteral("Resr.mlmodelc") };

    EXPECT_TRUE(ShippedModel::install(bundle, models()).succeeded);
    EXPECT_EQ(loggedLines(), (QStringList { kStart, kCompiled, kFinished }));
    EXPECT_EQ(modelsContent(), installed);

    qsizetype start = loggedLines().size();
    EXPECT_TRUE(ShippedModel::install(bundle, models()).succeeded);
    EXPECT_EQ(linesSince(start), QStringList { kSkip });

    m_sandbox.remove(QStringLiteral("container/models/RealESRGAN_x4plus.mlmodelc"));
    start = loggedLines().size();
    EXPECT_TRUE(ShippedModel::install(bundle, models()).succeeded);
    EXPECT_EQ(linesSince(start), (QStringList { kStart, kCompiled, kFinished }));
    EXPECT_EQ(modelsContent(), installed);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("container/models/Resr.mlmodelc/marker")), "m");
}

// A start killed while unpacking or compiling left its staging folder in the
// models folder: the next start removes it once it is old enough to be
// abandoned, and leaves a fresh one (another program may be at work) alone.
TEST_F(ShippedModelTest, StartRemovesAbandonedStagingFolders)
{
    putOtherModel();
    m_sandbox.writeFile(QStringLiteral("container/models/RealESRGAN_x4plus.mlmodelc/model.onnx"), "compiled");
    m_sandbox.writeFile(
        QStringLiteral("container/models/.unzip-Qw3rTy/RealESRGAN_x4plus.mlmodel"), QByteArray(100000, 'u'));
    m_sandbox.writeFile(QStringLiteral("container/models/.RealESRGAN_x4plus.mlmodelc-aB3dE5/model.onnx"), "half");
    m_sandbox.writeFile(QStringLiteral("container/models/.unzip-N0w0n3/part"), "being unpacked");
    for (const char* item : { ".unzip-Qw3rTy/RealESRGAN_x4plus.mlmodel",
             ".unzip-Qw3rTy",
             ".RealESRGAN_x4plus.mlmodelc-aB3dE5/model.onnx",
             ".RealESRGAN_x4plus.mlmodelc-aB3dE5" }) {
        const timespec times[2] = { { time(nullptr) - 7200, 0 }, { time(nullptr) - 7200, 0 } };
        ASSERT_EQ(
            ::utimensat(
                AT_FDCWD, QFile::encodeName(models() + QLatin1Char('/') + QLatin1String(item)).constData(), times, 0),
            0);
    }

    EXPECT_TRUE(ShippedModel::install(bundleWith(nullptr), models()).succeeded);
    EXPECT_EQ(modelsContent(),
        (QStringList { QStringLiteral(".unzip-N0w0n3"),
            QStringLiteral("RealESRGAN_x4plus.mlmodelc"),
            QStringLiteral("Resr.mlmodelc") }));
}

// Every way the install can fail ends in a failure outcome with a clear line,
// and leaves the other models alone.
TEST_F(ShippedModelTest, FailuresAreLoggedReportedAndReturned)
{
    const QString unpackError = QStringLiteral("cannot be opened: Not a zip archive");
    struct Case {
        const char* label;
        std::function<ZipBuilder()> archive; // none: no archive in the bundle
        bool corrupt;
        QStringList lines; // logged after the start line; "*" stands for the failure's own message
        QStringList reports; // sent to the error-reporting service, likewise
        QStringList remaining;
    };
    const QString fail = QStringLiteral("Init system model fail");
    const std::vector<Case> cases = {
        { "no archive",
            nullptr,
            false,
            { QStringLiteral("[Info] Embed RealESRGAN_x4plus not exist.Please reinstall app") },
            {},
            { QStringLiteral("Resr.mlmodelc") } },
        { "corrupt archive",
            nullptr,
            true,
            { QStringLiteral("[Error] *") },
            { QStringLiteral("*") },
            { QStringLiteral("Resr.mlmodelc") } },
        { "zip-slip entry",
            [] {
                ZipBuilder z;
                z.file(QStringLiteral("RealESRGAN_x4plus.mlmodel"), "x").file(QStringLiteral("../../evil.sh"), "x");
                return z;
            },
            false,
            { QStringLiteral("[Error] *") },
            { QStringLiteral("*") },
            { QStringLiteral("Resr.mlmodelc") } },
        { "not a model",
            [] {
                ZipBuilder z;
                z.file(QStringLiteral("RealESRGAN_x4plus.mlmodel"), "<html>Not found</html>");
                return z;
            },
            false,
            { QStringLiteral("[Error] *"), QStringLiteral("[Info] ") + fail },
            { QStringLiteral("*"), fail },
            { QStringLiteral("RealESRGAN_x4plus.mlmodel"), QStringLiteral("Resr.mlmodelc") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_sandbox.remove(QStringLiteral("container"));
        putOtherModel();
        std::optional<ZipBuilder> builder;
        if (c.archive)
            builder = c.archive();
        const Bundle bundle = bundleWith(builder ? &*builder : nullptr);
        if (c.corrupt)
            m_sandbox.writeFile(QStringLiteral("bundle/RealESRGAN_x4plus.mlmodel.zip"), "PK but not really");
        const qsizetype start = loggedLines().size();
        const qsizetype reportsBefore = m_reports->messages().size();

        const ModelOutcome outcome = ShippedModel::install(bundle, models());

        EXPECT_FALSE(outcome.succeeded);
        EXPECT_FALSE(outcome.message.isEmpty());
        QStringList expected { kStart };
        for (QString line : c.lines)
            expected.append(line.replace(QLatin1Char('*'), outcome.message));
        EXPECT_EQ(linesSince(start), expected);
        QStringList expectedReports;
        for (QString report : c.reports)
            expectedReports.append(report.replace(QLatin1Char('*'), outcome.message));
        ASSERT_TRUE(m_reports->waitFor(reportsBefore + expectedReports.size()));
        EXPECT_EQ(m_reports->messages().mid(reportsBefore), expectedReports);
        EXPECT_EQ(modelsContent(), c.remaining);
        EXPECT_FALSE(QFileInfo::exists(m_sandbox.path(QStringLiteral("evil.sh"))));
    }
}

// The real shipped archive installs on a fresh account, and the compiled model,
// run as the pipeline runs it, enlarges a real photograph shrunk to a quarter
// back to its size closer to the original than bicubic interpolation, with
// more of its edge detail, and with no darker line along the result's right
// or bottom edge.
TEST_F(ShippedModelTest, ShippedArchiveUpscalesAPhoto)
{
    ASSERT_TRUE(ShippedModel::install(Bundle::main(), models()).succeeded);
    EXPECT_EQ(loggedLines(), (QStringList { kStart, kCompiled, kFinished }));

    const auto engine = InferenceEngine::loadCompiled(models() + QStringLiteral("/RealESRGAN_x4plus.mlmodelc"));
    EXPECT_FALSE(engine->signature().isFixedInputSize());
    const cv::Mat original = photograph();
    ASSERT_EQ(original.size(), cv::Size(160, 160));
    cv::Mat small;
    cv::resize(original, small, original.size() / 4, 0, 0, cv::INTER_AREA);
    const std::optional<cv::Mat> upscaled = TiledInference(*engine).run(small, ValueRange {});
    ASSERT_TRUE(upscaled);
    ASSERT_EQ(upscaled->size(), original.size());
    cv::Mat bicubic;
    cv::resize(small, bicubic, original.size(), 0, 0, cv::INTER_CUBIC);

    const double modelError = meanSquaredError(*upscaled, original);
    const double bicubicError = meanSquaredError(bicubic, original);
    EXPECT_LT(modelError, bicubicError);
    RecordProperty("model_mse", std::to_string(modelError));
    RecordProperty("bicubic_mse", std::to_string(bicubicError));
    EXPECT_LT(std::abs(sharpness(*upscaled) - sharpness(original)), std::abs(sharpness(bicubic) - sharpness(original)));
    const int last = original.cols - 1;
    EXPECT_LT(std::abs(meanDifference(upscaled->col(last), original.col(last))), 3.0);
    EXPECT_LT(std::abs(meanDifference(upscaled->row(last), original.row(last))), 3.0);
}
