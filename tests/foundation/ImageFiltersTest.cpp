// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <QFile>

#include "foundation/image/Image.h"
#include "foundation/image/ImageExt.h"
#include "foundation/image/ImageIO.h"
#include "support/ImageCompare.h"
#include "support/SandboxTest.h"

namespace
{

// A 3 x 2 picture whose red value is 100 x column and green value 100 x row,
// so every pixel says where it came from.
cv::Mat labelled()
{
    // cv::Mat takes rows before columns, so (2, 3) is three pixels wide. The largest label, 100 x
    // 2 = 200, still fits a uchar; a fourth column would wrap round and spoil the labels.
    cv::Mat m(2, 3, CV_8UC3);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            m.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(100 * x), uchar(100 * y), 7);
    }
    return m;
}

// The (column, row) each pixel came from, row by row.
std::vector<std::pair<int, int>> origins(const cv::Mat& m)
{
    // Dividing by 100 undoes labelled(): a red value of 200 gives column 2. This works for pixels
    // that were moved, not blended. The list follows the rows and columns of m itself, so a turned
    // picture is read in its new layout.
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < m.rows; ++y) {
        for (int x = 0; x < m.cols; ++x)
            out.emplace_back(m.at<cv::Vec3b>(y, x)[0] / 100, m.at<cv::Vec3b>(y, x)[1] / 100);
    }
    return out;
}

} // namespace

// Adds nothing of its own: m_sandbox and printedLines(), which the tests below use, come from
// SandboxTest.
class ImageFiltersTest : public SandboxTest
{
};

TEST_F(ImageFiltersTest, LanczosScalingGeometry)
{
    const Image source(TestImages::gradient(32, 32, 3));
    const struct {
        double width, height;
        // Both sides as asked, each rounded to whole pixels: 13.4 x 16.6 gives 13 x 17.
        QSizeF resized; // resize(width:height:)
        // Proportions are kept and the larger of the two factors is used, so the result covers the
        // asked size. For 120 x 80 from 32 x 32 the factors are 3.75 and 2.5, and 3.75 gives 120 x
        // 120.
        QSizeF cut; // resizeCut(width:height:)
    } cases[] = {
        { 120, 80, QSizeF(120, 80), QSizeF(120, 120) }, // scale 2.5, aspect ratio 1.5
        { 32, 32, QSizeF(32, 32), QSizeF(32, 32) },
        { 8, 16, QSizeF(8, 16), QSizeF(16, 16) }, // shrinking by 4 still gives the exact size
        { 13.4, 16.6, QSizeF(13, 17), QSizeF(17, 17) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(source.resize(c.width, c.height).sizeReal(), c.resized);
        EXPECT_EQ(source.resizeCut(c.width, c.height).sizeReal(), c.cut);
    }
    // With a source that isn't square the factors differ although the asked sides are equal: 10 /
    // 40 = 0.25 loses to 10 / 20 = 0.5.
    const Image wide(TestImages::gradient(40, 20, 3));
    EXPECT_EQ(wide.resizeCut(10, 10).sizeReal(), QSizeF(20, 10)); // scale 0.5, nothing cut off
    // Its own size is the identity; a size it cannot make gives the receiver back.
    EXPECT_TRUE(imagesMatch(source.resize(32, 32).pixels(), source.pixels()));
    // Equal data pointers show that the same pixel buffer comes back, not just an equal copy. NaN
    // has its own case because every ordered comparison with it is false, so a plain "size <= 0"
    // test would let it through.
    for (const double bad : { 0.0, -5.0, double(qQNaN()) }) {
        EXPECT_EQ(source.resize(bad, 10).pixels().data, source.pixels().data);
        EXPECT_EQ(source.resizeCut(bad, bad).pixels().data, source.pixels().data);
    }
    // Scaling a uniform picture keeps it uniform (no ringing, no dark borders).
    const Image flat(cv::Mat(10, 10, CV_8UC3, cv::Scalar(200, 120, 40)));
    // The expected matrix is 23 rows by 37 columns, the reverse of the argument order of
    // resize(37, 23). The tolerance of 1 leaves room for rounding in the filter.
    EXPECT_TRUE(imagesMatch(flat.resize(37, 23).pixels(), cv::Mat(23, 37, CV_8UC3, cv::Scalar(200, 120, 40)), 1));
}

TEST_F(ImageFiltersTest, TransparentPixelsDoNotBleedWhenScaling)
{
    // A red opaque half beside a fully transparent green half.
    cv::Mat pixels(16, 16, CV_8UC4, cv::Scalar(0, 255, 0, 0));
    // The green lies only in pixels with alpha 0, so it must carry no weight when neighbours are
    // mixed. Filtering the colour channels without regard to alpha would drag it into the red
    // edge.
    pixels(cv::Rect(0, 0, 8, 16)).setTo(cv::Scalar(255, 0, 0, 255));
    const Image scaled = Image(pixels).resize(40, 40);
    for (int x = 0; x < 40; ++x) {
        // Row 20 is halfway down, away from the top and bottom borders. The seam at source column
        // 8 lands near column 8 x 2.5 = 20, so the loop crosses it.
        const cv::Vec4b p = scaled.pixels().at<cv::Vec4b>(20, x);
        // Almost transparent pixels are skipped: their colour hardly shows, and on the far side it
        // may well be green.
        if (p[3] > 16) {
            EXPECT_LE(p[1], 2) << "green bled into column " << x;
        }
    }
}

TEST_F(ImageFiltersTest, BlurKeepsSizeAndFullColourAtTheBorders)
{
    for (const int channels : { 1, 3, 4 }) {
        SCOPED_TRACE(channels);
        // A Mat takes as many values from the Scalar as it has channels, so the 90 is used only
        // with four channels, as alpha. The expected picture below has 255 there: the blur must
        // return an opaque image even for a translucent one.
        cv::Mat flat(48, 64, CV_MAKETYPE(CV_8U, channels), cv::Scalar(200, 100, 50, 90));
        const std::optional<Image> blurred = Image(flat).blurredImageWithClippedEdges(6.0);
        ASSERT_TRUE(blurred.has_value());
        EXPECT_EQ(blurred->sizeReal(), QSizeF(64, 48));
        // Same colour everywhere, corners included, and opaque.
        cv::Mat expected(48, 64, flat.type(), cv::Scalar(200, 100, 50, 255));
        EXPECT_TRUE(imagesMatch(blurred->pixels(), expected, 1));
    }
    // It does blur.
    const Image noise(TestImages::noise(64, 48, 3));
    cv::Scalar mean;
    cv::Scalar before;
    cv::Scalar after;
    // Both calls write to mean, which isn't looked at; the standard deviations are what count.
    // Averaging neighbours pulls noise towards its mean, so the spread has to shrink, here to less
    // than a quarter.
    cv::meanStdDev(noise.pixels(), mean, before);
    cv::meanStdDev(noise.blurredImageWithClippedEdges(3.0)->pixels(), mean, after);
    EXPECT_LT(after[0], before[0] / 4);
    // No radius, no blur.
    for (const double radius : { 0.0, -2.0, double(qQNaN()) })
        EXPECT_EQ(noise.blurredImageWithClippedEdges(radius)->pixels().data, noise.pixels().data);
    // An image made from a size alone yields an empty optional, not a blank picture.
    EXPECT_FALSE(Image::withSize(QSizeF(4, 4)).blurredImageWithClippedEdges(3.0).has_value());
}

TEST_F(ImageFiltersTest, Inversion)
{
    const Image white(cv::Mat(6, 5, CV_8UC1, cv::Scalar(255)));
    EXPECT_TRUE(imagesMatch(white.invertMask()->pixels(), cv::Mat(6, 5, CV_8UC1, cv::Scalar(0))));
    // 5 x 6 pixels shown at 2.5 x 3 points, so that the pixel size and the point size can be told
    // apart in the checks below.
    const Image rgba(cv::Mat(6, 5, CV_8UC4, cv::Scalar(10, 20, 30, 40)), QSizeF(2.5, 3));
    // Each colour value v becomes 255 - v, so 10 turns into 245, while the alpha of 40 stays as it
    // is.
    EXPECT_TRUE(imagesMatch(rgba.invertMask()->pixels(), cv::Mat(6, 5, CV_8UC4, cv::Scalar(245, 235, 225, 40))));
    // invertedImage keeps the point size of its source, whereas invertMask returns an image whose
    // point size equals its pixel size.
    EXPECT_EQ(rgba.invertedImage()->size(), QSizeF(2.5, 3));
    EXPECT_EQ(rgba.invertMask()->size(), QSizeF(5, 6));
    EXPECT_FALSE(Image().invertMask().has_value());
    EXPECT_FALSE(Image().invertedImage().has_value());
}

TEST_F(ImageFiltersTest, OrientationsAsRecordedInFiles)
{
    using Origins = std::vector<std::pair<int, int>>;
    // Orientations 5 to 8 swap the sides, so their lists read as three rows of two. In case 6 the
    // first row is (0, 1), (0, 0): the left column read upwards, which is a quarter turn
    // clockwise.
    const struct {
        int orientation;
        Origins expected;
    } cases[] = {
        { 1, { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 }, { 1, 1 }, { 2, 1 } } },
        { 2, { { 2, 0 }, { 1, 0 }, { 0, 0 }, { 2, 1 }, { 1, 1 }, { 0, 1 } } },
        { 3, { { 2, 1 }, { 1, 1 }, { 0, 1 }, { 2, 0 }, { 1, 0 }, { 0, 0 } } },
        { 4, { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 0, 0 }, { 1, 0 }, { 2, 0 } } },
        { 5, { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 } } },
        { 6, { { 0, 1 }, { 0, 0 }, { 1, 1 }, { 1, 0 }, { 2, 1 }, { 2, 0 } } },
        { 7, { { 2, 1 }, { 2, 0 }, { 1, 1 }, { 1, 0 }, { 0, 1 }, { 0, 0 } } },
        { 8, { { 2, 0 }, { 2, 1 }, { 1, 0 }, { 1, 1 }, { 0, 0 }, { 0, 1 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        EXPECT_EQ(origins(ImageExt::applyingOrientation(labelled(), c.orientation)), c.expected);
    }
    const Image image(labelled());
    // Gives the expected order for the rotate functions through applyingOrientation, which the
    // table above has just checked against written-out lists.
    const auto turned
        = [&](int orientation) { return origins(ImageExt::applyingOrientation(labelled(), orientation)); };
    EXPECT_EQ(origins(ImageExt::rotateImageRight(image, false).pixels()), turned(6));
    EXPECT_EQ(origins(ImageExt::rotateImageLeft(image, false).pixels()), turned(8));
    // Mirrored first: top-bottom before turning right, left-right before turning left.
    EXPECT_EQ(origins(ImageExt::rotateImageRight(image, true).pixels()),
        origins(ImageExt::applyingOrientation(ImageExt::applyingOrientation(labelled(), 4), 6)));
    // The order of the two steps matters. Mirroring left-right and then turning left gives the
    // list of case 5, as the mirrored right turn above does; turning first and mirroring
    // afterwards would give case 7.
    EXPECT_EQ(origins(ImageExt::rotateImageLeft(image, true).pixels()),
        origins(ImageExt::applyingOrientation(ImageExt::applyingOrientation(labelled(), 2), 8)));
    // A half turn, not a mirror image.
    EXPECT_EQ(origins(ImageExt::rotateImage180(image).pixels()), turned(3));
}

TEST_F(ImageFiltersTest, MaskShowsTheImageWhereTheMaskIsBright)
{
    const cv::Mat pixels = TestImages::gradient(20, 10, 3);
    // Left half white, right half black.
    cv::Mat mask(10, 20, CV_8UC3, cv::Scalar::all(0));
    mask(cv::Rect(0, 0, 10, 10)).setTo(cv::Scalar::all(255));
    const Image masked = Image(pixels).maskImage(Image(mask));
    // Stops the test here if there is no alpha channel, because the conversion and the extraction
    // of channel 3 below need four channels.
    ASSERT_EQ(masked.channels(), 4);
    EXPECT_EQ(masked.sizeReal(), QSizeF(20, 10));
    cv::Mat colour;
    cv::Mat alpha;
    // Dropping the alpha leaves the colours untouched, so this shows that masking changes alpha
    // alone: the colours under the black half are still those of the source.
    cv::cvtColor(masked.pixels(), colour, cv::COLOR_RGBA2RGB);
    cv::extractChannel(masked.pixels(), alpha, 3);
    EXPECT_TRUE(imagesMatch(colour, pixels));
    EXPECT_TRUE(imagesMatch(alpha(cv::Rect(0, 0, 10, 10)), cv::Mat(10, 10, CV_8UC1, cv::Scalar(255))));
    EXPECT_TRUE(imagesMatch(alpha(cv::Rect(10, 0, 10, 10)), cv::Mat(10, 10, CV_8UC1, cv::Scalar(0))));

    // A mask of another height is scaled to the image's height, keeping its
    // proportions: a narrow one covers only the left part.
    const Image narrow = ImageExt::masked(Image(pixels), Image(cv::Mat(5, 3, CV_8UC1, cv::Scalar(255))));
    // The mask of 3 x 5 pixels is doubled to reach the height of 10, which makes it 6 wide.
    // Columns 0 to 5 are opaque and the remaining 14 are transparent.
    cv::extractChannel(narrow.pixels(), alpha, 3);
    EXPECT_TRUE(imagesMatch(alpha(cv::Rect(0, 0, 6, 10)), cv::Mat(10, 6, CV_8UC1, cv::Scalar(255)), 0));
    EXPECT_TRUE(imagesMatch(alpha(cv::Rect(6, 0, 14, 10)), cv::Mat(10, 14, CV_8UC1, cv::Scalar(0)), 0));

    // An empty mask leaves the picture alone, down to the same pixel buffer.
    EXPECT_EQ(Image(pixels).maskImage(Image()).pixels().data, pixels.data);
}

TEST_F(ImageFiltersTest, ScaledSavers)
{
    const Image image(TestImages::gradient(40, 30, 3));
    image.saveToJPG(m_sandbox.url(QStringLiteral("half.jpg")), 0.5F, 0.9F);
    image.saveToPNG(m_sandbox.url(QStringLiteral("double.png")), 2.0F, 0.1F);
    EXPECT_EQ(ImageIO::readPixelSize(m_sandbox.url(QStringLiteral("half.jpg"))), QSize(20, 15));
    EXPECT_EQ(ImageIO::readPixelSize(m_sandbox.url(QStringLiteral("double.png"))), QSize(80, 60));
    // A JPEG starts with the marker FF D8, and the next FF opens the following marker.
    EXPECT_TRUE(m_sandbox.readFile(QStringLiteral("half.jpg")).startsWith("\xff\xd8\xff"));
    EXPECT_TRUE(printedLines().isEmpty());

    // The results of the savers are seen through the files and the printed lines. The list was
    // empty up to here, so the two failures must give exactly two warnings, in the order of the
    // calls.
    image.saveToPNG(m_sandbox.url(QStringLiteral("nowhere/a.png")), 1.0F, 1.0F);
    image.saveToJPG(m_sandbox.url(QStringLiteral("b.jpg")), 0.0F, 1.0F);
    EXPECT_EQ(printedLines(),
        (QStringList { QStringLiteral("[warning] write png file failed. The file “a.png” couldn’t be saved because "
                                      "the folder “nowhere” doesn’t exist."),
            QStringLiteral("[warning] write jpg file failed. The image has no pixels at the scale 0.") }));
    // At scale 0 both sides come to 0 pixels, and no empty file may be left behind.
    EXPECT_FALSE(QFile::exists(m_sandbox.path(QStringLiteral("b.jpg"))));
}
