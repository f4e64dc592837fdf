// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "foundation/image/Image.h"
#include "foundation/image/ImageIO.h"
#include "render/ImageRenderer.h"
#include "render/RendererExt.h"
#include "support/ImageCompare.h"

namespace
{

const cv::Vec4b black(0, 0, 0, 255);
const cv::Vec4b red(255, 0, 0, 255);

void fillRed(const ImageRendererContext& context, const QRectF& rect)
{
    cairo_set_source_rgb(context.cgContext(), 1, 0, 0);
    context.fill(rect);
}

// A blank RGBA bitmap with the rectangles painted in colour.
cv::Mat expectedBitmap(int width, int height, const std::vector<cv::Rect>& rects, cv::Vec4b colour)
{
    cv::Mat bitmap(height, width, CV_8UC4, cv::Scalar::all(0));
    for (const cv::Rect& rect : rects)
        bitmap(rect).setTo(cv::Scalar(colour[0], colour[1], colour[2], colour[3]));
    return bitmap;
}

} // namespace

// A format made by defaultFormat() is flipped; a renderer made without a
// format is not. The renderer's bounds are its size at (0, 0).
TEST(ImageRendererTest, FormatsAndTheirFlipDefaults)
{
    const double screenScale = RendererExt::scale(RendererExt::mainScreen());
    EXPECT_EQ(screenScale, 1.0); // the offscreen screen

    const ImageRendererFormat byDefault = ImageRendererFormat::defaultFormat();
    EXPECT_EQ(byDefault.bounds(), QRectF());
    EXPECT_FALSE(byDefault.opaque());
    EXPECT_EQ(byDefault.scale(), screenScale);
    EXPECT_TRUE(byDefault.isFlipped());

    struct Case {
        const char* name;
        ImageRenderer renderer;
        bool opaque;
        double scale;
        bool flipped;
    };
    const std::vector<Case> cases = {
        { "size, no format", ImageRenderer(QSizeF(30, 20)), false, screenScale, false },
        { "bounds, origin dropped", ImageRenderer(QRectF(5, 6, 30, 20)), false, screenScale, false },
        { "size and format", ImageRenderer(QSizeF(30, 20), ImageRendererFormat(true, 3, true)), true, 3, true },
        { "default format", ImageRenderer(QSizeF(30, 20), ImageRendererFormat::defaultFormat()), false, 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.renderer.format().bounds(), QRectF(0, 0, 30, 20));
        EXPECT_EQ(c.renderer.format().opaque(), c.opaque);
        EXPECT_EQ(c.renderer.format().scale(), c.scale);
        EXPECT_EQ(c.renderer.format().isFlipped(), c.flipped);
    }
    EXPECT_TRUE(ImageRenderer::allowsImageOutput);
}

// Only a size of zero by zero is refused; one zero side is a valid, if
// empty, image.
TEST(ImageRendererTest, OnlyZeroByZeroIsRefused)
{
    try {
        ImageRenderer renderer(QSizeF(0, 0));
        ADD_FAILURE() << "a size of zero by zero was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "size cannot be zero");
    }
    EXPECT_THROW(ImageRenderer(QRectF(7, 9, 0, 0)), std::invalid_argument);
    EXPECT_NO_THROW(ImageRenderer(QSizeF(0, 100)));
    EXPECT_NO_THROW(ImageRenderer(QSizeF(100, 0)));
}

// What is drawn at (0, 0) lands at the top left of a flipped image and at
// the bottom left otherwise, read back from the PNG and JPEG data.
TEST(ImageRendererTest, FlipDecidesWhereTheOriginLies)
{
    struct Case {
        const char* name;
        std::optional<ImageRendererFormat> format;
        bool atTop;
    };
    const std::vector<Case> cases = {
        { "no format", std::nullopt, false },
        { "flipped format", ImageRendererFormat(false, 1, true), true },
        { "unflipped format", ImageRendererFormat(false, 1, false), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageRenderer renderer(QSizeF(40, 40), c.format);
        const auto draw = [](ImageRendererContext& context) { fillRed(context, QRectF(0, 0, 16, 16)); };
        const int redRow = c.atTop ? 0 : 24;

        const std::optional<QByteArray> png = renderer.pngData(draw);
        ASSERT_TRUE(png);
        const Image fromPng = ImageIO::decode(*png);
        EXPECT_TRUE(imagesMatch(fromPng.pixels(), expectedBitmap(40, 40, { cv::Rect(0, redRow, 16, 16) }, red)));

        // JPEG has no alpha: the transparent rest is black; the colours are close.
        const std::optional<QByteArray> jpeg = renderer.jpegData(1.0, draw);
        ASSERT_TRUE(jpeg);
        ASSERT_TRUE(jpeg->startsWith("\xff\xd8"));
        const cv::Mat fromJpeg = ImageIO::decode(*jpeg).pixels();
        const cv::Vec3b& inside = fromJpeg.at<cv::Vec3b>(redRow + 8, 8);
        const cv::Vec3b& outside = fromJpeg.at<cv::Vec3b>(c.atTop ? 32 : 8, 8);
        EXPECT_GT(inside[0], 230);
        EXPECT_LT(inside[1] + inside[2], 40);
        EXPECT_LT(outside[0] + outside[1] + outside[2], 40);
    }
}

// The JPEG quality reaches the encoder: a lower quality gives less data.
TEST(ImageRendererTest, JpegQualityIsPassedOn)
{
    const ImageRenderer renderer(QSizeF(64, 64));
    const auto draw = [](ImageRendererContext& context) {
        cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, 64, 64);
        cairo_pattern_add_color_stop_rgb(ramp, 0, 1, 0.5, 0);
        cairo_pattern_add_color_stop_rgb(ramp, 1, 0, 0.2, 1);
        cairo_set_source(context.cgContext(), ramp);
        cairo_pattern_destroy(ramp);
        context.fill(QRectF(0, 0, 64, 64));
    };
    const std::optional<QByteArray> low = renderer.jpegData(0.1, draw);
    const std::optional<QByteArray> high = renderer.jpegData(1.0, draw);
    ASSERT_TRUE(low && high);
    EXPECT_LT(low->size(), high->size());
}

// A stroked rectangle with the one-point line a context starts with stays
// inside its rectangle; one narrower than a point strokes nothing.
TEST(ImageRendererTest, StrokeStaysInsideTheRectangle)
{
    const ImageRenderer renderer(QSizeF(12, 12), ImageRendererFormat(false, 1, true));
    const Image image = renderer.image([](ImageRendererContext& context) {
        context.stroke(QRectF(0, 0, 10, 10));
        context.stroke(QRectF(11, 0, 0.5, 12));
    });
    const std::vector<cv::Rect> border
        = { cv::Rect(0, 0, 10, 1), cv::Rect(0, 9, 10, 1), cv::Rect(0, 0, 1, 10), cv::Rect(9, 0, 1, 10) };
    EXPECT_TRUE(imagesMatch(image.pixels(), expectedBitmap(12, 12, border, black)));
}

// The blend mode and the clip of a helper end with the call.
TEST(ImageRendererTest, HelpersRestoreTheState)
{
    const ImageRenderer renderer(QSizeF(4, 4), ImageRendererFormat(false, 1, true));
    const Image image = renderer.image([](ImageRendererContext& context) {
        context.clip(QRectF(0, 0, 1, 1));
        fillRed(context, QRectF(0, 0, 4, 4)); // not clipped
        context.fill(QRectF(0, 0, 4, 2), CAIRO_OPERATOR_CLEAR);
        context.fill(QRectF(0, 0, 1, 1)); // over again: red on clear
    });
    EXPECT_TRUE(imagesMatch(image.pixels(), expectedBitmap(4, 4, { cv::Rect(0, 0, 1, 1), cv::Rect(0, 2, 4, 2) }, red)));
}

// currentImage is a copy of what was drawn up to then; the result keeps the
// format's point size, with whole pixels covering it.
TEST(ImageRendererTest, CurrentImageIsWhatWasDrawnSoFar)
{
    const ImageRenderer renderer(QSizeF(4.5, 2), ImageRendererFormat(false, 1, true));
    Image sofar;
    const Image image = renderer.image([&sofar](ImageRendererContext& context) {
        fillRed(context, QRectF(0, 0, 1, 2));
        sofar = context.currentImage();
        fillRed(context, QRectF(3, 0, 2, 2));
    });
    EXPECT_EQ(sofar.size(), QSizeF(4.5, 2));
    EXPECT_TRUE(imagesMatch(sofar.pixels(), expectedBitmap(5, 2, { cv::Rect(0, 0, 1, 2) }, red)));
    EXPECT_EQ(image.size(), QSizeF(4.5, 2));
    EXPECT_TRUE(imagesMatch(image.pixels(), expectedBitmap(5, 2, { cv::Rect(0, 0, 1, 2), cv::Rect(3, 0, 2, 2) }, red)));
}

// No image has pixels when there is no bitmap to draw (an empty side, a
// side cairo cannot make) or when the drawing code broke its context; there
// is no PNG or JPEG data then.
TEST(ImageRendererTest, NoPixelsWithoutACompleteBitmap)
{
    struct Case {
        const char* name;
        QSizeF size;
        ImageRenderer::Actions actions;
        bool runs;
    };
    const auto fill = [](ImageRendererContext& context) { context.fill(QRectF(0, 0, 10, 10)); };
    const std::vector<Case> cases = {
        { "empty side", QSizeF(0, 100), fill, true },
        { "side too large", QSizeF(40000, 1), fill, false },
        { "not a number", QSizeF(qQNaN(), 1), fill, false },
        { "broken context",
            QSizeF(10, 10),
            [](ImageRendererContext& context) { cairo_restore(context.cgContext()); },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageRenderer renderer(c.size);
        int runs = 0;
        const auto counted = [&](ImageRendererContext& context) {
            ++runs;
            c.actions(context);
        };
        const Image image = renderer.image(counted);
        EXPECT_FALSE(image.hasPixels());
        EXPECT_FALSE(renderer.pngData(counted));
        EXPECT_FALSE(renderer.jpegData(0.8, counted));
        EXPECT_EQ(runs, c.runs ? 3 : 0);
    }
}
