// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "foundation/image/Image.h"
#include "pipeline/AIKit.h"
#include "support/ImageCompare.h"

namespace
{

// Red on the left half, blue on the right, with fine noise.
cv::Mat redAndBlue(int width, int height, int channels)
{
    cv::Mat pixels(height, width, CV_8UC(channels));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uchar* p = pixels.ptr<uchar>(y) + x * channels;
            const bool left = x < width / 2;
            p[0] = left ? 230 : 0;
            p[1] = static_cast<uchar>((x * 7 + y * 3) % 16);
            p[2] = left ? 0 : 230;
            if (channels == 4)
                p[3] = static_cast<uchar>(y < height / 4 ? 0 : 255);
        }
    }
    return pixels;
}

cv::Mat leftHalfMask(int width, int height)
{
    cv::Mat mask(height, width, CV_8UC1, cv::Scalar(0));
    mask.colRange(0, width / 2).setTo(255);
    return mask;
}

} // namespace

// Where the mask is white the source stays as it is; where it is black the
// source's blur shows; a radius of 0 (or less) changes nothing, whatever the
// mask.
TEST(BackgroundBlur, KeepsTheSubjectAndBlursTheRest)
{
    const Image source(redAndBlue(64, 48, 3));
    const Image white(cv::Mat(48, 64, CV_8UC1, cv::Scalar(255)));
    const Image black(cv::Mat(48, 64, CV_8UC1, cv::Scalar(0)));
    const Image soft(cv::Mat(48, 64, CV_8UC1, cv::Scalar(100)));

    EXPECT_TRUE(imagesMatch(AIKit::blurBackground(white, source, 8.0).pixels(), source.pixels()));
    const std::optional<Image> blurred = source.blurredImageWithClippedEdges(8.0);
    ASSERT_TRUE(blurred);
    cv::Mat blurredRgb(48, 64, CV_8UC3);
    cv::mixChannels(
        std::vector<cv::Mat> { blurred->pixels() }, std::vector<cv::Mat> { blurredRgb }, { 0, 0, 1, 1, 2, 2 });
    EXPECT_TRUE(imagesMatch(AIKit::blurBackground(black, source, 8.0).pixels(), blurredRgb, 1));
    for (const double radius : { 0.0, -1.0 }) {
        SCOPED_TRACE(radius);
        EXPECT_TRUE(imagesMatch(AIKit::blurBackground(soft, source, radius).pixels(), source.pixels()));
    }
}

// The subject is cut out before the blur, so its colour does not bleed into
// the background beside it; the subject itself stays sharp.
TEST(BackgroundBlur, KeepsTheSubjectOutOfTheBlurredBackground)
{
    const Image source(redAndBlue(64, 48, 3));
    const Image result = AIKit::blurBackground(Image(leftHalfMask(64, 48)), source, 8.0);
    ASSERT_EQ(result.pixels().type(), CV_8UC3);
    const cv::Mat subject = result.pixels().colRange(0, 32);
    EXPECT_TRUE(imagesMatch(subject, source.pixels().colRange(0, 32)));
    const cv::Mat background = result.pixels().colRange(32, 64);
    double mostRed = 0.0;
    cv::Mat red;
    cv::extractChannel(background, red, 0);
    cv::minMaxLoc(red, nullptr, &mostRed);
    EXPECT_LE(mostRed, 1.0);
    cv::Mat green;
    cv::extractChannel(background, green, 1);
    double greenLow = 0.0;
    double greenHigh = 0.0;
    cv::minMaxLoc(green, &greenLow, &greenHigh);
    EXPECT_LE(greenHigh - greenLow, 4.0) << "the background's fine noise is blurred away";
}

// An image with alpha keeps it exactly, so transparent areas stay transparent.
TEST(BackgroundBlur, KeepsAlpha)
{
    const Image source(redAndBlue(64, 48, 4));
    const Image result = AIKit::blurBackground(Image(leftHalfMask(64, 48)), source, 8.0);
    ASSERT_EQ(result.pixels().type(), CV_8UC4);
    cv::Mat alpha;
    cv::Mat expected;
    cv::extractChannel(result.pixels(), alpha, 3);
    cv::extractChannel(source.pixels(), expected, 3);
    EXPECT_TRUE(imagesMatch(alpha, expected));
}
