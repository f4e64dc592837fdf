// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "foundation/system/AppError.h"
#include "pipeline/ColorTransform.h"
#include "pipeline/ImageLab.h"
#include "support/ImageCompare.h"

namespace
{

// The pixels as opaque RGBA: what a round trip through Lab gives back.
cv::Mat opaqueRgba(const cv::Mat& pixels)
{
    cv::Mat rgba;
    if (pixels.channels() == 4)
        rgba = pixels.clone();
    else
        cv::cvtColor(pixels, rgba, pixels.channels() == 1 ? cv::COLOR_GRAY2RGBA : cv::COLOR_RGB2RGBA);
    rgba.forEach<cv::Vec4b>([](cv::Vec4b& pixel, const int*) { pixel[3] = 255; });
    return rgba;
}

} // namespace

// Colours inside sRGB survive RGB -> Lab -> RGB to within 1/255: a sweep
// through the RGB cube, its corners included.
TEST(ImageLab, RoundTripKeepsInGamutColours)
{
    const ColorTransform& toLab = ImageLab::rgb2labTransform();
    const ColorTransform& toRgb = ImageLab::lab2rgbTransform();
    std::vector<Rgb> colours;
    for (int r = 0; r <= 255; r += 51) {
        for (int g = 0; g <= 255; g += 51) {
            for (int b = 0; b <= 255; b += 51)
                colours.push_back({ float(r), float(g), float(b) });
        }
    }
    colours.push_back({ 1, 2, 3 });
    colours.push_back({ 254, 253, 252 });
    colours.push_back({ 12, 200, 77 });
    for (const Rgb& colour : colours) {
        SCOPED_TRACE(testing::Message() << colour.red << ", " << colour.green << ", " << colour.blue);
        const std::array<float, 3> back = ImageLab::lab2rgb(toRgb, ImageLab::rgb2lab(toLab, colour));
        EXPECT_NEAR(back[0] * 255.0F, colour.red, 1.0F);
        EXPECT_NEAR(back[1] * 255.0F, colour.green, 1.0F);
        EXPECT_NEAR(back[2] * 255.0F, colour.blue, 1.0F);
    }
}

// The profiles are sRGB and the Lab side is D50: white, black, grey and the
// sRGB primary red land on their published Lab values.
TEST(ImageLab, ConvertsSrgbToLabD50)
{
    struct Case {
        Rgb rgb;
        Lab lab;
    };
    const Case cases[] = {
        { { 255, 255, 255 }, { 100.0F, 0.0F, 0.0F } },
        { { 0, 0, 0 }, { 0.0F, 0.0F, 0.0F } },
        { { 119, 119, 119 }, { 50.0F, 0.0F, 0.0F } },
        { { 255, 0, 0 }, { 54.29F, 80.81F, 69.89F } },
    };
    const ColorTransform& toLab = ImageLab::rgb2labTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb.red << ", " << c.rgb.green << ", " << c.rgb.blue);
        const Lab lab = ImageLab::rgb2lab(toLab, c.rgb);
        EXPECT_NEAR(lab.L, c.lab.L, 0.5F);
        EXPECT_NEAR(lab.a, c.lab.a, 1.0F);
        EXPECT_NEAR(lab.b, c.lab.b, 1.0F);
    }
}

// Whole images go to Lab lists in row order and come back as opaque RGBA
// within one step: RGB, a window into a wider bitmap (rows with gap bytes),
// grey, and RGBA whose alpha is ignored.
TEST(ImageLab, ImagesRoundTripInRowOrder)
{
    const cv::Mat wide = TestImages::noise(64, 9, 3, 3);
    struct Case {
        const char* name;
        cv::Mat pixels;
    };
    const Case cases[] = {
        { "rgb", TestImages::noise(37, 23, 3) },
        { "window", wide(cv::Rect(5, 1, 41, 7)) },
        { "grey", TestImages::noise(19, 5, 1) },
        { "rgba", TestImages::noise(16, 11, 4) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LabChannels lab = ImageLab::toLab(Image(c.pixels));
        ASSERT_EQ(lab.L.size(), c.pixels.total());
        ASSERT_EQ(lab.a.size(), c.pixels.total());
        ASSERT_EQ(lab.b.size(), c.pixels.total());
        const Image back = ImageLab::imageFromLab(lab, QSize(c.pixels.cols, c.pixels.rows));
        EXPECT_TRUE(imagesMatch(back.pixels(), opaqueRgba(c.pixels), 1));
    }
    EXPECT_TRUE(ImageLab::toLab(Image()).L.empty());
}

// Lab values beyond sRGB give bytes clamped to 0 and 255, never wrapped;
// values inside give the integer part of value x 255.
TEST(ImageLab, ClampsColoursOutsideSrgb)
{
    const LabChannels lab {
        { 50.0F, 150.0F, -10.0F, 60.0F, 70.0F },
        { 127.0F, 0.0F, 0.0F, -120.0F, 10.0F },
        { 0.0F, 0.0F, 0.0F, 120.0F, 10.0F },
    };
    const Image image = ImageLab::imageFromLab(lab, QSize(5, 1));
    const ColorTransform& toRgb = ImageLab::lab2rgbTransform();
    bool above = false;
    bool below = false;
    for (int i = 0; i < 5; ++i) {
        const std::array<float, 3> rgb = ImageLab::lab2rgb(toRgb, { lab.L[i], lab.a[i], lab.b[i] });
        const cv::Vec4b pixel = image.pixels().at<cv::Vec4b>(0, i);
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "pixel " << i << " channel " << c << " value " << rgb[c]);
            above = above || rgb[c] > 1.0F;
            below = below || rgb[c] < 0.0F;
            const int expected = rgb[c] >= 1.0F ? 255 : rgb[c] <= 0.0F ? 0 : int(rgb[c] * 255.0F);
            EXPECT_EQ(pixel[c], expected);
        }
        EXPECT_EQ(pixel[3], 255);
    }
    EXPECT_TRUE(above && below) << "the cases must reach beyond both ends";
}

// Lists too short for the size, or a size without pixels, are refused
// instead of being read past their end.
TEST(ImageLab, RefusesListsThatDoNotCoverTheImage)
{
    const std::vector<float> six(6, 50.0F);
    const std::vector<float> five(5, 50.0F);
    EXPECT_THROW(ImageLab::imageFromLab({ six, six, five }, QSize(3, 2)), AppError);
    EXPECT_THROW(ImageLab::imageFromLab({ five, six, six }, QSize(3, 2)), AppError);
    EXPECT_THROW(ImageLab::imageFromLab({ six, six, six }, QSize(0, 2)), AppError);
    EXPECT_EQ(ImageLab::imageFromLab({ six, six, six }, QSize(2, 2)).sizeReal(), QSizeF(2, 2));
}
