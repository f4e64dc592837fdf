// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "foundation/image/Image.h"
#include "foundation/image/ImageExt.h"
#include "support/ImageCompare.h"

namespace
{

// Checks the geometry of cropping, scaling and redrawing on images built from generated pixel
// matrices. alphaOf takes out channel 3 and opaqueRows compares it with an expected mask, so the
// tests can tell where a picture landed on a canvas without looking at its colours. Sizes in
// points (size) and in pixels (sizeReal) are asserted separately, because the operations round
// them differently.
cv::Mat alphaOf(const Image& image)
{
    cv::Mat alpha;
    cv::extractChannel(image.pixels(), alpha, 3);
    return alpha;
}

// Rows [first, last) of the alpha plane are opaque, all others transparent.
::testing::AssertionResult opaqueRows(const Image& image, int first, int last)
{
    const cv::Mat alpha = alphaOf(image);
    // The mask starts fully transparent, so an empty range such as (0, 0) asserts that no pixel is
    // opaque.
    cv::Mat expected(alpha.size(), CV_8UC1, cv::Scalar(0));
    expected.rowRange(first, last).setTo(255);
    return imagesMatch(alpha, expected);
}

} // namespace

TEST(ImageScaling, CroppingCutsTheBitmapFromTheTopLeft)
{
    const cv::Mat pixels = TestImages::noise(30, 20, 3);
    const Image image(pixels);
    // The side is the shorter one, 20, so the right 10 columns are dropped.
    const std::optional<Image> square = image.resizeBestSquareCrop();
    ASSERT_TRUE(square.has_value());
    EXPECT_TRUE(imagesMatch(square->pixels(), pixels(cv::Rect(0, 0, 20, 20))));
    EXPECT_EQ(square->size(), QSizeF(20, 20));

    // Left and top round down, right and bottom round up: 4.5 to 6.5 becomes columns 4 to 7, and
    // 3.2 to 5.2 becomes rows 3 to 6.
    const struct {
        QRectF rect;
        cv::Rect expected; // empty: nothing inside
    } cases[] = {
        { QRectF(5, 4, 10, 6), cv::Rect(5, 4, 10, 6) },
        { QRectF(25, 15, 10, 10), cv::Rect(25, 15, 5, 5) }, // clipped
        { QRectF(4.5, 3.2, 2, 2), cv::Rect(4, 3, 3, 3) }, // widened to whole pixels
        { QRectF(40, 40, 10, 10), cv::Rect() },
        { QRectF(-20, 0, 10, 10), cv::Rect() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect.x());
        const Image cut = image.cropping(c.rect);
        // A rectangle wholly outside the bitmap gives an image without pixels that still reports
        // the requested size.
        if (c.expected.empty()) {
            EXPECT_FALSE(cut.hasPixels());
            EXPECT_EQ(cut.size(), c.rect.size());
        } else {
            EXPECT_TRUE(imagesMatch(cut.pixels(), pixels(c.expected)));
        }
    }
    EXPECT_EQ(Image::withSize(QSizeF(30, 20)).cropping(QRectF(0, 0, 4, 3)).size(), QSizeF(4, 3));
}

TEST(ImageScaling, AspectFillSizesAndCentreCrop)
{
    // 300 x 200 points over a small bitmap: the sizes follow the points.
    const Image image(TestImages::gradient(30, 20, 3), QSizeF(300, 200));
    // The scale is the larger of the two side ratios: 100 x 100 gives max(100/300, 100/200) = 0.5
    // and so 150 x 100, while 600 x 100 gives max(2, 0.5) = 2 and so 600 x 400.
    const struct {
        QSizeF target;
        QSizeF filled;
    } cases[] = {
        { QSizeF(100, 100), QSizeF(150, 100) },
        { QSizeF(101, 101), QSizeF(151, 101) }, // ratio 0.505, sides rounded down
        { QSizeF(600, 100), QSizeF(600, 400) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.width());
        EXPECT_EQ(image.resizeMaintainingAspectRatio(c.target)->size(), c.filled);
        // The result has one pixel per point, although the source has one pixel for ten points.
        EXPECT_EQ(image.resizeMaintainingAspectRatio(c.target)->sizeReal(), c.filled);
    }
    // The centre crop of 100 x 100 is (25, 0, 100, 100) of the 150 x 100 fill.
    const Image filled = *image.resizeMaintainingAspectRatio(QSizeF(100, 100));
    const std::optional<Image> centre = image.crop(QSizeF(100, 100));
    ASSERT_TRUE(centre.has_value());
    EXPECT_TRUE(imagesMatch(centre->pixels(), filled.pixels()(cv::Rect(25, 0, 100, 100))));
    // crop(toSize:) squeezes the whole fill into the target instead.
    EXPECT_TRUE(imagesMatch(image.cropToSize(QSizeF(100, 100))->pixels(), filled.resize(QSizeF(100, 100))->pixels()));

    // Without pixels, or with a zero side in the target, there is nothing to crop and the optional
    // is empty.
    EXPECT_FALSE(Image::withSize(QSizeF(300, 200)).crop(QSizeF(100, 100)).has_value());
    EXPECT_FALSE(image.crop(QSizeF(0, 100)).has_value());
}

TEST(ImageScaling, FillAndFitIntoACanvas)
{
    const cv::Mat pixels = TestImages::gradient(40, 20, 3);
    const Image image(pixels);
    // The scale is the smaller ratio, min(20/40, 20/20) = 0.5. The picture fills 10 of the 20
    // rows, which leaves 5 transparent rows above and 5 below.
    const Image fit = image.scaled(QSizeF(20, 20), Image::ScalingMode::aspectFit);
    EXPECT_EQ(fit.sizeReal(), QSizeF(20, 20));
    EXPECT_TRUE(opaqueRows(fit, 5, 15)); // drawn 20 x 10 at (0, 5)

    const Image fill = image.scaled(QSizeF(20, 20), Image::ScalingMode::aspectFill);
    // The canvas has four channels and the source three, so alpha is dropped for the colour
    // comparison and checked by itself afterwards.
    cv::Mat fillColour;
    cv::cvtColor(fill.pixels(), fillColour, cv::COLOR_RGBA2RGB);
    EXPECT_TRUE(imagesMatch(fillColour, pixels(cv::Rect(10, 0, 20, 20)))); // drawn 40 x 20 at (-10, 0)
    EXPECT_TRUE(opaqueRows(fill, 0, 20));

    // Without arguments the canvas is a square of the longer side, 40. The picture keeps its scale
    // and (40 - 20) / 2 = 10 rows stay free above it.
    const Image squared = image.scaledFit();
    EXPECT_EQ(squared.sizeReal(), QSizeF(40, 40));
    EXPECT_TRUE(opaqueRows(squared, 10, 30)); // the picture at (0, 10)

    EXPECT_FALSE(image.scaled(QSizeF(0, 20), Image::ScalingMode::aspectFit).hasPixels());
    // A source without pixels still yields a canvas, entirely transparent.
    EXPECT_TRUE(opaqueRows(Image::withSize(QSizeF(40, 20)).scaled(QSizeF(8, 8), Image::ScalingMode::aspectFit), 0, 0));
}

TEST(ImageScaling, DrawingIntoNewImages)
{
    const Image image(TestImages::gradient(40, 20, 3));
    const Image drawn = image.resizeImage(10.5, 5);
    EXPECT_EQ(drawn.size(), QSizeF(10.5, 5));
    // The bitmap is rounded up to 11 columns, while size() keeps the fractional 10.5.
    EXPECT_EQ(drawn.sizeReal(), QSizeF(11, 5));
    EXPECT_TRUE(imagesMatch(image.resizeImageV2(10.5, 5).pixels(), drawn.pixels()));
    const Image blank = Image::withSize(QSizeF(4, 4)).resizeImage(6, 3);
    EXPECT_TRUE(opaqueRows(blank, 0, 0));

    // Unlike resizeImage, this rounds the bitmap down, 10.9 to 10 and 5.2 to 5. The result has
    // four channels even from an RGB source.
    const std::optional<Image> bitmap = image.resized(QSizeF(10.9, 5.2));
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(bitmap->sizeReal(), QSizeF(10, 5));
    EXPECT_EQ(bitmap->size(), QSizeF(10.9, 5.2));
    EXPECT_EQ(bitmap->channels(), 4);
    // 0.9 rounds down to no columns at all, so the request is refused.
    EXPECT_FALSE(image.resized(QSizeF(0.9, 5)).has_value());
}

TEST(ImageScaling, BitmapRedraws)
{
    const Image rgb(TestImages::gradient(40, 20, 3));
    const std::optional<Image> redrawn = ImageExt::resize(rgb, QSizeF(10.9, 5.2));
    ASSERT_TRUE(redrawn.has_value());
    EXPECT_EQ(redrawn->sizeReal(), QSizeF(10, 5));
    // This redraw also rounds down but keeps the channel count: RGB stays at 3 and grey at 1.
    EXPECT_EQ(redrawn->channels(), 3);
    EXPECT_EQ(ImageExt::resize(Image(TestImages::noise(4, 4, 1)), QSizeF(8, 8))->channels(), 1);
    EXPECT_FALSE(ImageExt::resize(rgb, QSizeF(0.5, 3)).has_value());

    // Equal data pointers show that a colour image comes back on the same buffer, without a copy.
    EXPECT_EQ(ImageExt::adjustForMonochrome(rgb).pixels().data, rgb.pixels().data);
    const cv::Mat grey = TestImages::noise(7, 5, 1);
    const Image adjusted = ImageExt::adjustForMonochrome(Image(grey));
    cv::Mat expected;
    cv::cvtColor(grey, expected, cv::COLOR_GRAY2RGB);
    EXPECT_TRUE(imagesMatch(adjusted.pixels(), expected));
}
