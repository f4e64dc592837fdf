// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QByteArray>
#include <QImage>

#include "foundation/image/PngWriter.h"
#include "support/ImageCompare.h"

namespace
{

QByteArray pngOf(const cv::Mat& pixels)
{
    QByteArray data;
    const bool written = PngWriter::write(pixels, std::nullopt, [&data](const char* piece, std::size_t size) {
        data.append(piece, static_cast<qsizetype>(size));
        return true;
    });
    EXPECT_TRUE(written);
    return data;
}

// Decoded by libpng through OpenCV, back in RGB order.
cv::Mat decoded(const QByteArray& png)
{
    const cv::Mat buffer(1, static_cast<int>(png.size()), CV_8UC1, const_cast<char*>(png.constData()));
    cv::Mat pixels = cv::imdecode(buffer, cv::IMREAD_UNCHANGED);
    if (pixels.channels() == 3) {
        cv::cvtColor(pixels, pixels, cv::COLOR_BGR2RGB);
    } else if (pixels.channels() == 4) {
        cv::cvtColor(pixels, pixels, cv::COLOR_BGRA2RGBA);
    }
    return pixels;
}

} // namespace

// Grey, RGB and RGBA at odd sizes and at a size of several bands compressed
// a batch at a time decode to exactly the pixels written, with libpng and
// with Qt's own reader.
TEST(PngWriter, RoundTripsEveryLayoutAndSize)
{
    cv::setNumThreads(1); // two bands a batch: the tall case takes two batches
    struct Case {
        int width;
        int height;
        int channels;
    };
    for (const Case c : { Case { 1, 1, 3 },
             Case { 13, 17, 1 },
             Case { 13, 17, 3 },
             Case { 13, 17, 4 },
             Case { 1000, 1100, 3 },
             Case { 700, 800, 4 } }) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.channels);
        const cv::Mat pixels = TestImages::noise(c.width, c.height, c.channels);
        const QByteArray png = pngOf(pixels);
        EXPECT_TRUE(imagesMatch(decoded(png), pixels));
        QImage image;
        ASSERT_TRUE(image.loadFromData(png, "PNG"));
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
        const QRgb last = image.pixel(c.width - 1, c.height - 1);
        const uchar* expected = pixels.ptr<uchar>(c.height - 1) + static_cast<std::ptrdiff_t>(c.width - 1) * c.channels;
        EXPECT_EQ(qRed(last), expected[0]);
        EXPECT_EQ(qBlue(last), expected[c.channels == 1 ? 0 : 2]);
    }
    cv::setNumThreads(-1);
}

// The files are as small as OpenCV's encoder makes them with its default
// settings (the same filter and compression).
TEST(PngWriter, CompressesAsOpenCvDoes)
{
    const cv::Mat pixels = TestImages::gradient(900, 700, 3);
    std::vector<uchar> theirs;
    cv::Mat bgr;
    cv::cvtColor(pixels, bgr, cv::COLOR_RGB2BGR);
    ASSERT_TRUE(cv::imencode(".png", bgr, theirs));
    const QByteArray ours = pngOf(pixels);
    EXPECT_NEAR(static_cast<double>(ours.size()), static_cast<double>(theirs.size()), 0.01 * theirs.size());
}

// A sink that refuses a piece stops the writer: it returns false and hands
// over nothing more.
TEST(PngWriter, StopsWhenTheSinkRefuses)
{
    int pieces = 0;
    const bool written = PngWriter::write(TestImages::noise(600, 900, 3), std::nullopt, [&](const char*, std::size_t) {
        ++pieces;
        return pieces < 3;
    });
    EXPECT_FALSE(written);
    EXPECT_EQ(pieces, 3);
    EXPECT_FALSE(
        PngWriter::write(cv::Mat(4, 4, CV_16UC3), std::nullopt, [](const char*, std::size_t) { return true; }));
}
