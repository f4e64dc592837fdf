// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include <QDir>
#include <QFileInfo>

#include "settings/AppText.h"
#include "settings/Keys.h"
#include "catalogue/MAppGroup.h"
#include "catalogue/RModel.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/StringError.h"
#include "pipeline/AIKit.h"
#include "pipeline/ImgTaskVM.h"
#include "pipeline/ModelSession.h"
#include "settings/TaskOptions.h"
#include "support/ImageCompare.h"
#include "support/SandboxTest.h"
#include "support/TestModels.h"

namespace
{

class AIKitTest : public SandboxTest
{
protected:
    static QString folderPath(const QString& folder) { return MAppGroup::modelsDir() + QLatin1Char('/') + folder; }

    // Compiles a generated model into the models folder under a folder name,
    // once per test.
    static void install(const char* file, const QString& folder)
    {
        if (!QFileInfo::exists(folderPath(folder)))
            TestModels::compile(QString::fromLatin1(file), folderPath(folder));
    }

    static RModel model(const QString& key) { return { key, key + QStringLiteral(".mlmodel"), QString() }; }

    // A row for an image file holding the pixels.
    ImgTaskVM row(const cv::Mat& pixels, const QString& name = QStringLiteral("source.png")) const
    {
        const Url url = m_sandbox.url(name);
        EXPECT_TRUE(Image(pixels).writeImage(url, 1.0));
        return ImgTaskVM::create(url);
    }

    static SettingsStore& settings() { return SettingsStore::standard(); }

    // The row through the model with the options the settings hold now, as a
    // task started now would run it.
    static AIKit::Processed processed(const RModel& model, const ImgTaskVM& imgTask, EnlargeOption option)
    {
        ModelSession session(model, TaskOptions::fromSettings(settings(), option));
        return AIKit::process(session, imgTask);
    }

    static std::optional<Image> process(const RModel& model, const ImgTaskVM& imgTask, EnlargeOption option)
    {
        return processed(model, imgTask, option).image;
    }

    // The error text process() throws; "(none)" when it does not throw.
    static QString processError(const RModel& model, const ImgTaskVM& imgTask)
    {
        try {
            process(model, imgTask, EnlargeOption::enlarge4X);
        } catch (const StringError& error) {
            return error.text();
        }
        return QStringLiteral("(none)");
    }
};

// Every model key gets its treatment: the compiled folder its settings pick,
// the input it is given and the size of what comes back.
TEST_F(AIKitTest, TreatsEveryModelKey)
{
    struct Case {
        const char* key;
        const char* file;
        const char* folder;
        std::function<void(SettingsStore&)> setUp;
        cv::Size source;
        EnlargeOption option;
        cv::Size expected;
    };
    const auto none = [](SettingsStore&) {};
    const std::vector<Case> cases = {
        { "RealESRGAN_x4plus",
            "sr_free_x4.mlmodel",
            "RealESRGAN_x4plus.mlmodelc",
            none,
            { 13, 17 },
            EnlargeOption::enlarge4X,
            { 52, 68 } },
        { "RealESRGAN_x4plus",
            "sr_free_x4.mlmodel",
            "RealESRGAN_x4plus.mlmodelc",
            none,
            { 13, 17 },
            EnlargeOption::enlarge2X,
            { 26, 34 } },
        { "RealESRGAN_x4plus",
            "sr_free_x4.mlmodel",
            "RealESRGAN_x4plus.mlmodelc",
            none,
            { 13, 17 },
            EnlargeOption::enlarge1X,
            { 13, 17 } },
        { "Resr",
            "sr_free_x4.mlmodel",
            "Resr.mlmodelc",
            [](SettingsStore& s) { s.set(Keys::resrReduceDenoise, false); },
            { 300, 20 },
            EnlargeOption::enlarge4X,
            { 1200, 80 } },
        { "Resr",
            "sr_free_x4.mlmodel",
            "ResrNDN.mlmodelc",
            [](SettingsStore& s) { s.set(Keys::resrReduceDenoise, true); },
            { 30, 20 },
            EnlargeOption::enlarge2X,
            { 60, 40 } },
        { "A_ESRGAN_Single_half",
            "sr_fixed_x4.mlmodel",
            "A_ESRGAN_Single_half.mlmodelc",
            none,
            { 90, 70 },
            EnlargeOption::enlarge4X,
            { 360, 280 } },
        { "MMRealSRGAN",
            "sr_fixed_x4.mlmodel",
            "MMRealSRGAN.mlmodelc",
            none,
            { 30, 20 },
            EnlargeOption::enlarge4X,
            { 30, 20 } },
        { "MMRealSRGAN",
            "sr_fixed_x4.mlmodel",
            "MMRealSRGAN.mlmodelc",
            none,
            { 30, 20 },
            EnlargeOption::enlarge1X,
            { 30, 20 } },
        { "pen",
            "pen_fixed_256.mlmodel",
            "pen2_256.mlmodelc",
            [](SettingsStore& s) {
                s.set(Keys::sketchPenStyle, SketchPenStyle::thick);
                s.set(Keys::sketchPenDetail, false);
            },
            { 40, 30 },
            EnlargeOption::enlarge2X,
            { 40, 30 } },
        { "animegan",
            "cartoon_1024.mlmodel",
            "animeganB.mlmodelc",
            [](SettingsStore& s) { s.set(Keys::cartoonFaceStyle, CartoonStyle::styleA); },
            { 50, 40 },
            EnlargeOption::enlarge4X,
            { 50, 40 } },
        { "animegan",
            "cartoon_1024.mlmodel",
            "animeganC.mlmodelc",
            [](SettingsStore& s) { s.set(Keys::cartoonFaceStyle, CartoonStyle::styleB); },
            { 50, 40 },
            EnlargeOption::enlarge4X,
            { 50, 40 } },
        { "u2net", "mask_fixed.mlmodel", "u2net.mlmodelc", none, { 40, 30 }, EnlargeOption::enlarge4X, { 40, 30 } },
        { "anyOther",
            "sr_free_x4.mlmodel",
            "anyOther.mlmodelc",
            none,
            { 13, 17 },
            EnlargeOption::enlarge1X,
            { 52, 68 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.folder << " " << static_cast<int>(c.option));
        const QString folder = QString::fromLatin1(c.folder);
        install(c.file, folder);
        c.setUp(settings());
        const auto imgTask = row(TestImages::gradient(c.source.width, c.source.height, 3));
        const std::optional<Image> result = process(model(QString::fromLatin1(c.key)), imgTask, c.option);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->sizeReal(), QSizeF(c.expected.width, c.expected.height));
        ASSERT_FALSE(loggedLines().isEmpty());
        EXPECT_EQ(loggedLines().last(), QStringLiteral("[Info] Load model success ") + folderPath(folder));
    }
}

// The pen style picks the input square and, with the detail setting, the
// folder; the model's -1..1 array becomes grey bytes. The probe model answers
// with the width it was given: 128 gives 0 (grey 128), 256 gives 0.5 (191),
// 512 gives 0.75 (223).
TEST_F(AIKitTest, PenStyleChoosesInputSizeAndFolder)
{
    struct Case {
        SketchPenStyle style;
        bool detail;
        const char* folder;
        int grey;
    };
    const std::vector<Case> cases = {
        { SketchPenStyle::thin, true, "pen1_1024.mlmodelc", 223 },
        { SketchPenStyle::thin, false, "pen2_1024.mlmodelc", 223 },
        { SketchPenStyle::normal, true, "pen1_512.mlmodelc", 191 },
        { SketchPenStyle::normal, false, "pen2_512.mlmodelc", 191 },
        { SketchPenStyle::thick, true, "pen1_256.mlmodelc", 128 },
        { SketchPenStyle::thick, false, "pen2_256.mlmodelc", 128 },
    };
    const auto imgTask = row(TestImages::noise(40, 30, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        install("size_probe.mlmodel", QString::fromLatin1(c.folder));
        settings().set(Keys::sketchPenStyle, c.style);
        settings().set(Keys::sketchPenDetail, c.detail);
        const std::optional<Image> result = process(model(QStringLiteral("pen")), imgTask, EnlargeOption::enlarge4X);
        ASSERT_TRUE(result);
        EXPECT_TRUE(imagesMatch(result->pixels(), cv::Mat(30, 40, CV_8UC1, cv::Scalar(c.grey))));
        EXPECT_EQ(loggedLines().last(),
            QStringLiteral("[Info] Load model success ") + folderPath(QString::fromLatin1(c.folder)));
    }
}

// The cartoon model's colours come through: it maps each channel to
// 0.8 x + 0.1.
TEST_F(AIKitTest, CartoonResultComesFromTheModel)
{
    install("cartoon_1024.mlmodel", QStringLiteral("animeganB.mlmodelc"));
    const auto imgTask = row(cv::Mat(40, 50, CV_8UC3, cv::Scalar(100, 150, 200)));
    const std::optional<Image> result = process(model(QStringLiteral("animegan")), imgTask, EnlargeOption::enlarge4X);
    ASSERT_TRUE(result);
    EXPECT_TRUE(imagesMatch(result->pixels(), cv::Mat(40, 50, CV_8UC3, cv::Scalar(106, 146, 186)), 1));
}

// An image with alpha keeps it through every geometry: enlarged with a
// super-resolution model, squeezed and brought back for a fixed-input model,
// and under the background blur.
TEST_F(AIKitTest, KeepsAlpha)
{
    struct Case {
        const char* key;
        const char* file;
        const char* folder;
        int scale;
    };
    const std::vector<Case> cases = {
        { "RealESRGAN_x4plus", "sr_free_x4.mlmodel", "RealESRGAN_x4plus.mlmodelc", 4 },
        { "A_ESRGAN_Single_half", "sr_fixed_x4.mlmodel", "A_ESRGAN_Single_half.mlmodelc", 4 },
        { "pen", "pen_fixed_256.mlmodel", "pen2_512.mlmodelc", 1 },
        { "u2net", "mask_fixed.mlmodel", "u2net.mlmodelc", 1 },
    };
    // Transparent on the left, opaque on the right.
    cv::Mat source = TestImages::gradient(80, 60, 4);
    source.forEach<cv::Vec4b>([](cv::Vec4b& pixel, const int* at) { pixel[3] = at[1] < 40 ? 0 : 255; });
    const auto imgTask = row(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        install(c.file, QString::fromLatin1(c.folder));
        const std::optional<Image> result
            = process(model(QString::fromLatin1(c.key)), imgTask, EnlargeOption::enlarge4X);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->pixels().type(), CV_8UC4);
        ASSERT_EQ(result->sizeReal(), QSizeF(80 * c.scale, 60 * c.scale));
        cv::Mat alpha;
        cv::extractChannel(result->pixels(), alpha, 3);
        // Away from the edge between the halves, where scaling may ring.
        const int edge = 40 * c.scale;
        const int margin = 6 * c.scale;
        EXPECT_EQ(cv::countNonZero(alpha.colRange(0, edge - margin)), 0);
        EXPECT_EQ(cv::countNonZero(alpha.colRange(edge + margin, alpha.cols) != 255), 0);
    }
}

// A missing folder and a folder that does not load fail with their messages;
// only the second is logged, and it names the record's own folder even when a
// variant was chosen. An unreadable source gives no result and loads nothing.
TEST_F(AIKitTest, ReportsModelsThatCannotBeUsed)
{
    const auto imgTask = row(TestImages::gradient(8, 8, 3));

    EXPECT_EQ(processError(model(QStringLiteral("Resr")), imgTask),
        AppText::textCantGetCompiledCoremlMo() + QLatin1Char(' ') + folderPath(QStringLiteral("Resr.mlmodelc")));
    EXPECT_TRUE(loggedLines().isEmpty());

    settings().set(Keys::resrReduceDenoise, true);
    m_sandbox.writeFile(QDir(m_sandbox.root()).relativeFilePath(folderPath(QStringLiteral("ResrNDN.mlmodelc")))
            + QStringLiteral("/model.onnx"),
        "not a model");
    const QString notLoaded
        = AppText::textCouldNotLoadModel() + QLatin1Char(' ') + folderPath(QStringLiteral("Resr.mlmodelc"));
    EXPECT_EQ(processError(model(QStringLiteral("Resr")), imgTask), notLoaded);
    EXPECT_EQ(loggedLines(), QStringList { QStringLiteral("[Error] ") + notLoaded });

    // A model that takes no RGB image cannot serve image requests.
    install("colorizer.mlmodel", QStringLiteral("u2net.mlmodelc"));
    EXPECT_EQ(processError(model(QStringLiteral("u2net")), imgTask),
        AppText::textCouldNotLoadModel() + QLatin1Char(' ') + folderPath(QStringLiteral("u2net.mlmodelc")));

    const QStringList logged = loggedLines();
    m_sandbox.writeFile(QStringLiteral("not-an-image.png"), "text");
    const auto unreadable = ImgTaskVM::create(m_sandbox.url(QStringLiteral("not-an-image.png")));
    const AIKit::Processed nothing = processed(model(QStringLiteral("Resr")), unreadable, EnlargeOption::enlarge4X);
    EXPECT_FALSE(nothing.image);
    EXPECT_TRUE(nothing.unreadableReason.contains(QStringLiteral("not-an-image.png")))
        << nothing.unreadableReason.toStdString();
    EXPECT_EQ(loggedLines(), logged);
}

// "colorizerA" goes to the colouriser whole; the runner loads no model for it.
TEST_F(AIKitTest, HandsColorizerImagesToTheColorizer)
{
    const auto imgTask = row(TestImages::gradient(12, 8, 3));
    // Without its model the colouriser gives nothing, after one line.
    EXPECT_FALSE(process(model(QStringLiteral("colorizerA")), imgTask, EnlargeOption::enlarge4X));
    EXPECT_EQ(printedLines().size(), 1);
    EXPECT_TRUE(loggedLines().isEmpty());

    // With it, the whole image is colourised at its own size, whatever the option.
    TestModels::compile(
        QStringLiteral("colorizer.mlmodel"), MAppGroup::modelsDir() + QStringLiteral("/colorizerA.mlmodelc"));
    const std::optional<Image> result = process(model(QStringLiteral("colorizerA")), imgTask, EnlargeOption::enlarge4X);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->pixels().cols, 12);
    EXPECT_EQ(result->pixels().rows, 8);
}

// The size warning: over 2048 on either side (truncated) sets it, a size
// within clears a warning the row has, and otherwise nothing changes.
TEST_F(AIKitTest, WarnsAboutLargeImages)
{
    struct Case {
        double width;
        double height;
        bool warned;
        std::optional<bool> warn;
    };
    const std::vector<Case> cases = {
        { 2049, 10, false, true },
        { 2048, 2048, false, std::nullopt },
        { 2048, 2048, true, false },
        { 10, 2049, true, true },
        { 2048.9, 2048.9, true, false },
        { 3000, 3000, false, true },
        { 1, 1, false, std::nullopt },
    };
    ImgTaskVM imgTask = row(TestImages::gradient(4, 4, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " warned " << c.warned);
        imgTask.setDimWarn(c.warned);
        EXPECT_EQ(AIKit::checkDimension(imgTask, c.width, c.height), c.warn);
    }

    // process() checks the size of each image it runs.
    install("sr_free_x4.mlmodel", QStringLiteral("Resr.mlmodelc"));
    ImgTaskVM wide = row(TestImages::gradient(2049, 2, 3), QStringLiteral("wide.png"));
    const AIKit::Processed large = processed(model(QStringLiteral("Resr")), wide, EnlargeOption::enlarge1X);
    ASSERT_TRUE(large.image);
    EXPECT_EQ(large.dimWarn, true);
    const Url small = m_sandbox.url(QStringLiteral("small.png"));
    ASSERT_TRUE(Image(TestImages::gradient(3, 2, 3)).writeImage(small, 1.0));
    wide.setActionImgURL(small);
    wide.setDimWarn(true);
    const AIKit::Processed within = processed(model(QStringLiteral("Resr")), wide, EnlargeOption::enlarge1X);
    ASSERT_TRUE(within.image);
    EXPECT_EQ(within.dimWarn, false);
}

} // namespace
