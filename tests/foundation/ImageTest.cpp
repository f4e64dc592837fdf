// SPDX-License-Identifier: GPL-3.0-or-later
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QDir>
#include <QFile>
#include <QImage>

#include "foundation/image/Image.h"
#include "foundation/image/ImageError.h"
#include "foundation/image/ImageExtensionError.h"
#include "foundation/image/ImageIO.h"
#include "support/ImageCompare.h"
#include "support/SandboxTest.h"

namespace
{

// Left half red, right half blue.
cv::Mat halves(int width, int height)
{
    // Everything is blue first, in RGB order, then the left width / 2 columns turn red. For an odd
    // width the integer division leaves the extra column blue: 5 gives 2 red and 3 blue.
    cv::Mat m(height, width, CV_8UC3, cv::Scalar(0, 0, 255));
    m(cv::Rect(0, 0, width / 2, height)).setTo(cv::Scalar(255, 0, 0));
    return m;
}

} // namespace

// Adds nothing to the base fixture, which supplies m_sandbox for files and printedLines() for the
// lines the code prints.
class ImageTest : public SandboxTest
{
};

TEST_F(ImageTest, PixelSizeAndPointSizeStayApart)
{
    // Two pixels per point, so a mix-up of the two sizes changes the numbers.
    const Image image(TestImages::noise(30, 20, 3), QSizeF(15, 10));
    EXPECT_EQ(image.size(), QSizeF(15, 10));
    EXPECT_EQ(image.width(), 15.0);
    EXPECT_EQ(image.height(), 10.0);
    EXPECT_EQ(image.sizeReal(), QSizeF(30, 20));
    // Without pixels the size in points stands in for the pixel size.
    EXPECT_EQ(Image::withSize(QSizeF(5, 6)).sizeReal(), QSizeF(5, 6));
    EXPECT_EQ(Image().sizeReal(), QSizeF(0, 0));
    // The bitmap views have as many points as pixels.
    EXPECT_EQ(image.asCGImage()->size(), QSizeF(30, 20));
    EXPECT_EQ(Image::fromCIImage(*image.asCIImage()).size(), QSizeF(30, 20));
    // The bitmap view needs pixels; a size alone gives an empty optional.
    EXPECT_FALSE(Image::withSize(QSizeF(5, 6)).asCIImage().has_value());

    // Neither 16-bit samples nor two channels are accepted; the constructor throws instead of
    // converting.
    EXPECT_THROW(Image(cv::Mat(4, 4, CV_16UC3)), std::invalid_argument);
    EXPECT_THROW(Image(cv::Mat(4, 4, CV_8UC2)), std::invalid_argument);
}

TEST_F(ImageTest, QImageConversionIsExact)
{
    for (const int channels : { 1, 3, 4 }) {
        SCOPED_TRACE(channels);
        // Packed rows of 13 or 39 bytes are not multiples of four, the alignment QImage gives its
        // own scan lines, so an error in the row stride would show up here.
        const cv::Mat pixels = TestImages::noise(13, 17, channels);
        const QImage q = Image(pixels).toQImage();
        EXPECT_EQ(q.size(), QSize(13, 17));
        EXPECT_EQ(q.hasAlphaChannel(), channels == 4);
        // Grey comes back as three equal channels, so its expectation is expanded; RGB and RGBA
        // must return unchanged.
        cv::Mat expected = pixels;
        if (channels == 1)
            cv::cvtColor(pixels, expected, cv::COLOR_GRAY2RGB);
        EXPECT_TRUE(imagesMatch(Image::fromQImage(q).pixels(), expected));
    }
}

TEST_F(ImageTest, ResizeBestSquareSqueezesTheWholePicture)
{
    const Image image(halves(30, 20));
    const std::optional<Image> square = image.resizeBestSquare();
    ASSERT_TRUE(square.has_value());
    EXPECT_EQ(square->size(), QSizeF(20, 20));
    EXPECT_EQ(square->sizeReal(), QSizeF(20, 20));
    // Both halves are still there, each squeezed to 10 columns.
    EXPECT_TRUE(imagesMatch(square->pixels()(cv::Rect(0, 0, 9, 20)), halves(18, 20)(cv::Rect(0, 0, 9, 20)), 2));
    // The reference is 18 columns wide, 9 of each colour. Columns 9 and 10 of the result lie on
    // either side of the colour edge and are left out, because resampling can mix the colours
    // there.
    EXPECT_TRUE(imagesMatch(square->pixels()(cv::Rect(11, 0, 9, 20)), halves(18, 20)(cv::Rect(9, 0, 9, 20)), 2));

    // The bitmap takes whole pixels, 7 for 7.4, while the size in points keeps the fraction.
    EXPECT_EQ(image.resize(QSizeF(7.4, 3))->sizeReal(), QSizeF(7, 3));
    EXPECT_EQ(image.resize(QSizeF(7.4, 3))->size(), QSizeF(7.4, 3));
    // Zero, negative and NaN sides are refused, and so is a size that would need 10^18 pixels.
    for (const QSizeF bad : { QSizeF(0, 3), QSizeF(-4, 3), QSizeF(qQNaN(), 3), QSizeF(1e9, 1e9) })
        EXPECT_FALSE(image.resize(bad).has_value()) << bad.width();
    EXPECT_FALSE(Image::withSize(QSizeF(30, 20)).resizeBestSquare().has_value());
}

TEST_F(ImageTest, WriteImageFollowsTheExtension)
{
    const cv::Mat pixels = TestImages::gradient(24, 16, 3);
    const Image image(pixels);
    // The folder has to exist beforehand, since writeImage fails on a missing one, as the next
    // test shows.
    m_sandbox.makeDir(QStringLiteral("out"));
    // The signature is the start of the written file, which tells the real format whatever the
    // name says. The upper-case GIF and JPG entries show that the extension is matched without
    // regard to case.
    const struct {
        const char* name;
        const char* signature;
    } cases[] = {
        { "out/result.webp", "\x89PNG" }, // anything without a writer of its own gets PNG
        { "out/result.heic", "\x89PNG" },
        { "out/noextension", "\x89PNG" },
        { "out/result.bmp", "BM" },
        { "out/result.GIF", "GIF8" },
        { "out/result.tif", "II*" },
        { "out/photo.JPG", "\xff\xd8\xff" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(image.writeImage(m_sandbox.url(QString::fromLatin1(c.name)), 0.2));
        EXPECT_TRUE(m_sandbox.readFile(QString::fromLatin1(c.name)).startsWith(c.signature));
    }
    // JPEG data is the encoder's at quality factor x 100.
    cv::Mat bgr;
    // imencode expects BGR order, whereas the matrices here are RGB.
    cv::cvtColor(pixels, bgr, cv::COLOR_RGB2BGR);
    std::vector<uchar> reference;
    // Quality 20 is the factor 0.2 passed above times 100. The settings match, so the files can be
    // compared byte for byte.
    cv::imencode(".jpg", bgr, reference, { cv::IMWRITE_JPEG_QUALITY, 20 });
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("out/photo.JPG")),
        QByteArray(reinterpret_cast<const char*>(reference.data()), qsizetype(reference.size())));
    // Successful writes print nothing.
    EXPECT_TRUE(printedLines().isEmpty());
}

TEST_F(ImageTest, WriteImageFailuresPrintOneLineAndKeepFiles)
{
    const Image image(TestImages::gradient(8, 8, 3));
    // This folder is never created, so the write has to fail.
    const Url missing = m_sandbox.url(QStringLiteral("nowhere/result.png"));
    EXPECT_FALSE(image.writeImage(missing, 0.95));
    EXPECT_FALSE(QFile::exists(missing.path()));
    // The line starts with the image's own description. The number 192 here and the 185 below are
    // part of the compared text, so a change to either printed message has to be repeated here.
    EXPECT_EQ(printedLines(),
        QStringList { image.description()
            + QStringLiteral(" Error Function 'writeImage(toURL:compressionFactor:)' Line: 192 The file “result.png” "
                             "couldn’t be saved because the folder “nowhere” doesn’t exist.") });

    // An image without pixels has nothing to encode, and the failed write must leave the earlier
    // file's content alone.
    const Image empty = Image::withSize(QSizeF(8, 8));
    const Url existing = m_sandbox.url(QStringLiteral("kept.png"));
    m_sandbox.writeFile(QStringLiteral("kept.png"), "earlier result");
    EXPECT_FALSE(empty.writeImage(existing, 0.95));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("kept.png")), "earlier result");
    // Index 1 is the second failure; index 0 still holds the line from the missing folder. value()
    // gives an empty string if the line is absent, so the test fails without an out-of-range
    // access.
    EXPECT_EQ(printedLines().value(1),
        QStringLiteral("<Image size={8, 8} no pixels> Error Function 'writeImage(toURL:compressionFactor:)' Line: 185 "
                       "No tiff rep found for image writing to ")
            + existing.absoluteString());
}

TEST_F(ImageTest, RebuildImageRoundTripsThroughTheEncoder)
{
    const cv::Mat pixels = TestImages::gradient(24, 16, 4);
    const Image image(pixels, QSizeF(12, 8));
    const Image png = image.rebuildImage(ImageFileType::png, 1.0);
    // PNG is lossless, so the pixels must match exactly, alpha included.
    EXPECT_TRUE(imagesMatch(png.pixels(), pixels));
    EXPECT_EQ(png.size(), QSizeF(12, 8)); // the resolution travels with the data
    // A different buffer shows that the result was decoded afresh and not handed back as it was.
    EXPECT_NE(png.pixels().data, image.pixels().data);

    // This overload takes the type from the URL's extension. JPEG holds no alpha, so four channels
    // return as three, and since it is lossy only the shape is compared.
    const Image jpeg = image.rebuildImage(m_sandbox.url(QStringLiteral("x.jpeg")), 1.0);
    EXPECT_EQ(jpeg.channels(), 3);
    EXPECT_EQ(jpeg.sizeReal(), QSizeF(24, 16));
    EXPECT_TRUE(printedLines().isEmpty());

    const Image empty = Image::withSize(QSizeF(8, 8));
    // With nothing to encode, the result is again an image of the same size without pixels, and
    // one line is printed.
    const Image same = empty.rebuildImage(ImageFileType::tiff, 1.0);
    EXPECT_EQ(same.size(), empty.size());
    EXPECT_FALSE(same.hasPixels());
    EXPECT_EQ(printedLines(),
        QStringList { QStringLiteral("<Image size={8, 8} no pixels> Error Function "
                                     "'rebuildImage(toType:compressionFactor:)' Line: 174 No tiff rep found for "
                                     "image writing to tiff") });
}

TEST_F(ImageTest, PngSavers)
{
    const cv::Mat pixels = TestImages::noise(9, 7, 4);
    const Image image(pixels);
    image.savePngTo(m_sandbox.url(QStringLiteral("a.png")));
    image.savePngToV2(m_sandbox.url(QStringLiteral("b.png")));
    EXPECT_TRUE(imagesMatch(ImageIO::read(m_sandbox.url(QStringLiteral("a.png"))).pixels(), pixels));
    EXPECT_TRUE(imagesMatch(ImageIO::read(m_sandbox.url(QStringLiteral("b.png"))).pixels(), pixels));
    // Both encoders must produce the same bytes, not just equal pictures.
    EXPECT_EQ(image.PNGRepresentation(), image.PNGRepresentationV2());

    // Written out by hand because the error's value is compared as well as its type; ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        Image::withSize(QSizeF(9, 7)).savePngTo(m_sandbox.url(QStringLiteral("c.png")));
        ADD_FAILURE() << "no error";
    } catch (const ImageExtensionError& error) {
        EXPECT_EQ(error, ImageExtensionError(ImageExtensionError::Case::unwrappingPNGRepresentationFailed));
    }
    EXPECT_FALSE(QFile::exists(m_sandbox.path(QStringLiteral("c.png"))));
    // A failure to write the file has another error type than a failure to make the PNG data.
    EXPECT_THROW(image.savePngTo(m_sandbox.url(QStringLiteral("nowhere/d.png"))), ImageError);
}
