// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QByteArray>

#include "foundation/image/JpegWriter.h"
#include "support/ImageCompare.h"

namespace
{

QByteArray jpegOf(const cv::Mat& pixels, int quality)
{
    QByteArray data;
    const bool written = JpegWriter::write(pixels, quality, std::nullopt, [&data](const char* piece, std::size_t size) {
        data.append(piece, static_cast<qsizetype>(size));
        return true;
    });
    EXPECT_TRUE(written);
    return data;
}

cv::Mat decoded(const QByteArray& jpeg)
{
    const cv::Mat buffer(1, static_cast<int>(jpeg.size()), CV_8UC1, const_cast<char*>(jpeg.constData()));
    return cv::imdecode(buffer, cv::IMREAD_UNCHANGED);
}

} // namespace

// Grey and RGB encode to the same pictures OpenCV's encoder makes at the same
// quality (the same library and settings), from rows of any layout.
TEST(JpegWriter, EncodesAsOpenCvDoes)
{
    for (const int channels : { 1, 3 }) {
        SCOPED_TRACE(channels);
        const cv::Mat pixels = TestImages::gradient(301, 203, channels);
        cv::Mat bgr = pixels.clone();
        if (channels == 3) {
            cv::cvtColor(pixels, bgr, cv::COLOR_RGB2BGR);
        }
        std::vector<uchar> theirs;
        ASSERT_TRUE(cv::imencode(".jpg", bgr, theirs, { cv::IMWRITE_JPEG_QUALITY, 90 }));
        const cv::Mat expected = cv::imdecode(theirs, cv::IMREAD_UNCHANGED);
        EXPECT_TRUE(imagesMatch(decoded(jpegOf(pixels, 90)), expected));
    }
}

// RGBA is flattened over black row by row: the same as flattening first.
TEST(JpegWriter, FlattensAlphaOverBlack)
{
    const cv::Mat rgba = TestImages::gradient(64, 48, 4);
    cv::Mat premultiplied(rgba.size(), CV_8UC3);
    for (int y = 0; y < rgba.rows; ++y) {
        for (int x = 0; x < rgba.cols; ++x) {
            const cv::Vec4b& pixel = rgba.at<cv::Vec4b>(y, x);
            for (int c = 0; c < 3; ++c) {
                premultiplied.at<cv::Vec3b>(y, x)[c]
                    = cv::saturate_cast<uchar>(static_cast<float>(pixel[c]) * (static_cast<float>(pixel[3]) / 255.0F));
            }
        }
    }
    EXPECT_TRUE(imagesMatch(decoded(jpegOf(rgba, 95)), decoded(jpegOf(premultiplied, 95)), 2));
}

// A sink that refuses a piece fails the encoding; other layouts are refused.
TEST(JpegWriter, FailsWhenTheSinkRefuses)
{
    int pieces = 0;
    const bool written
        = JpegWriter::write(TestImages::noise(800, 600, 3), 95, std::nullopt, [&](const char*, std::size_t) {
              ++pieces;
              return false;
          });
    EXPECT_FALSE(written);
    EXPECT_EQ(pieces, 1);
    EXPECT_FALSE(
        JpegWriter::write(cv::Mat(4, 4, CV_16UC3), 95, std::nullopt, [](const char*, std::size_t) { return true; }));
}
