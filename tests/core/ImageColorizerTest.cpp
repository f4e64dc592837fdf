// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <opencv2/imgproc.hpp>

#include <QDir>

#include "catalogue/MAppGroup.h"
#include "inference/ModelCompiler.h"
#include "pipeline/ImageColorizer.h"
#include "pipeline/ImageLab.h"
#include "support/ImageCompare.h"
#include "support/SandboxTest.h"
#include "support/TestModels.h"

namespace
{

// The test colouriser: a = 0.4 L - 20, b = -0.3 L + 15.
float modelA(float lightness) { return 0.4F * lightness - 20.0F; }
float modelB(float lightness) { return -0.3F * lightness + 15.0F; }

struct MeanLab {
    double L = 0;
    double a = 0;
    double b = 0;
};

class ImageColorizerTest : public SandboxTest
{
protected:
    // Compiles a generated model as the colouriser in the shared models folder.
    static void installModel(const QString& fileName)
    {
        QDir().mkpath(MAppGroup::modelsDir());
        ModelCompiler::compile(
            TestModels::path(fileName), MAppGroup::modelsDir() + QStringLiteral("/colorizerA.mlmodelc"));
    }

    // The mean Lab values of a region of an image.
    static MeanLab meanLab(const Image& image, cv::Rect region)
    {
        const LabChannels lab = ImageLab::toLab(Image(image.pixels()(region).clone()));
        MeanLab mean;
        for (std::size_t i = 0; i < lab.L.size(); ++i) {
            mean.L += lab.L[i];
            mean.a += lab.a[i];
            mean.b += lab.b[i];
        }
        const auto count = double(lab.L.size());
        return { mean.L / count, mean.a / count, mean.b / count };
    }

    // The result is an opaque RGBA image of the source's size.
    static void expectSameSizeOpaque(const std::optional<Image>& result, const cv::Mat& source)
    {
        ASSERT_TRUE(result.has_value());
        ASSERT_EQ(result->pixels().type(), CV_8UC4);
        EXPECT_EQ(result->sizeReal(), QSizeF(source.cols, source.rows));
        std::vector<cv::Mat> channels;
        cv::split(result->pixels(), channels);
        EXPECT_EQ(cv::countNonZero(channels[3] != 255), 0);
    }

    // The region's colours are the model's for the given source lightness.
    static void expectModelColours(const Image& result, cv::Rect region, float sourceLightness)
    {
        const MeanLab lab = meanLab(result, region);
        EXPECT_NEAR(lab.L, sourceLightness, 1.0);
        EXPECT_NEAR(lab.a, modelA(sourceLightness), 1.5);
        EXPECT_NEAR(lab.b, modelB(sourceLightness), 1.5);
    }
};

float greyLightness(int value)
{
    return ImageLab::rgb2lab(ImageLab::rgb2labTransform(), { float(value), float(value), float(value) }).L;
}

} // namespace

// A grey photograph with detail finer than the model's 256 x 256 view comes
// back in colour at its own size, with its own lightness pixel for pixel and
// the model's colours for the lightness of each part.
TEST_F(ImageColorizerTest, ColourisesAGreySourceKeepingItsLightness)
{
    installModel(QStringLiteral("colorizer.mlmodel"));
    // A ramp from 60 to 200 with noise of +-20: colours stay inside sRGB.
    cv::Mat ramp(384, 512, CV_32FC1);
    ramp.forEach<float>(
        [](float& value, const int* position) { value = 60.0F + 140.0F * float(position[1]) / 511.0F; });
    cv::Mat noise;
    TestImages::noise(512, 384, 1).convertTo(noise, CV_32F, 40.0 / 255.0, -20.0);
    cv::Mat grey;
    cv::Mat(ramp + noise).convertTo(grey, CV_8U);
    const std::optional<Image> result = ImageColorizer::colorize(Image(grey));
    expectSameSizeOpaque(result, grey);
    ASSERT_TRUE(result.has_value());

    const LabChannels source = ImageLab::toLab(Image(grey));
    const LabChannels colourised = ImageLab::toLab(*result);
    double worst = 0;
    for (std::size_t i = 0; i < source.L.size(); ++i)
        worst = std::max(worst, double(std::abs(colourised.L[i] - source.L[i])));
    EXPECT_LT(worst, 1.5) << "lightness must come from the source at full resolution";
    // The model is linear, so a part's mean colour follows its mean lightness.
    for (const cv::Rect part : { cv::Rect(0, 0, 128, 384), cv::Rect(384, 0, 128, 384) })
        expectModelColours(*result, part, float(meanLab(Image(grey), part).L));
    EXPECT_TRUE(diagnosticLines().isEmpty());
}

// Any size works, the model always sees 256 x 256, and a source that is not
// square keeps its geometry: a dark third and a bright rest keep their
// border where the source has it, along either side.
TEST_F(ImageColorizerTest, KeepsTheSizeAndAspectOfAnySource)
{
    installModel(QStringLiteral("colorizer.mlmodel"));
    const int dark = 90;
    const int bright = 190;
    const float darkL = greyLightness(dark);
    const float brightL = greyLightness(bright);

    {
        SCOPED_TRACE("1 x 1");
        const cv::Mat one(1, 1, CV_8UC1, cv::Scalar(bright));
        const auto result = ImageColorizer::colorize(Image(one));
        expectSameSizeOpaque(result, one);
        ASSERT_TRUE(result.has_value());
        expectModelColours(*result, cv::Rect(0, 0, 1, 1), brightL);
    }
    {
        SCOPED_TRACE("wide 300 x 100, border at x = 100");
        cv::Mat wide(100, 300, CV_8UC1, cv::Scalar(bright));
        wide.colRange(0, 100).setTo(dark);
        const auto result = ImageColorizer::colorize(Image(wide));
        expectSameSizeOpaque(result, wide);
        ASSERT_TRUE(result.has_value());
        expectModelColours(*result, cv::Rect(0, 0, 94, 100), darkL);
        expectModelColours(*result, cv::Rect(106, 0, 194, 100), brightL);
    }
    {
        SCOPED_TRACE("tall 60 x 330, border at y = 110");
        cv::Mat tall(330, 60, CV_8UC1, cv::Scalar(bright));
        tall.rowRange(0, 110).setTo(dark);
        const auto result = ImageColorizer::colorize(Image(tall));
        expectSameSizeOpaque(result, tall);
        ASSERT_TRUE(result.has_value());
        expectModelColours(*result, cv::Rect(0, 0, 60, 104), darkL);
        expectModelColours(*result, cv::Rect(0, 116, 60, 214), brightL);
    }
    EXPECT_TRUE(diagnosticLines().isEmpty());
}

// Every failure gives no image and exactly one printed line saying why.
TEST_F(ImageColorizerTest, FailsWithNoImageAndOneLine)
{
    struct Case {
        const char* name;
        const char* model; // installed as the colouriser; nullptr: none
        Image source;
        const char* line; // text the printed line contains
    };
    const Image photo(TestImages::gradient(40, 30, 3));
    const Case cases[] = {
        { "compiled model missing", nullptr, photo, "colorizerA.mlmodelc" },
        { "source without pixels", "colorizer.mlmodel", Image::withSize(QSizeF(40, 30)), "preprocessFailure" },
        { "colours output too small", "colorizer_a_only.mlmodel", photo, "var_518" },
        { "model of another shape", "pen_fixed_256.mlmodel", photo, "input" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(MAppGroup::modelsDir() + QStringLiteral("/colorizerA.mlmodelc")).removeRecursively();
        if (c.model != nullptr)
            installModel(QString::fromLatin1(c.model));
        const qsizetype before = diagnosticLines().size();
        EXPECT_FALSE(ImageColorizer::colorize(c.source).has_value());
        const QStringList lines = diagnosticLines().mid(before);
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines.first().contains(QLatin1String(c.line))) << lines.first().toStdString();
    }
}
