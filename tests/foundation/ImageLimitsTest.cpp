// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile image files: headers that disagree with the decoder, images over
// the decode budget, and items that are not regular files.
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "foundation/image/Image.h"
#include "foundation/image/ImageError.h"
#include "foundation/image/ImageIO.h"
#include "support/HostileFiles.h"
#include "support/SandboxTest.h"

using namespace HostileFiles;

namespace
{

QString readFailure(const Url& url)
{
    try {
        ImageIO::read(url);
    } catch (const ImageError& error) {
        return error.message();
    }
    return QStringLiteral("(read)");
}

} // namespace

class ImageLimitsTest : public SandboxTest
{
};

// libtiff takes the first of two ImageWidth entries: so must the header, or
// a small file with a second, small width would pass the limit and decode
// at the first one's size.
TEST_F(ImageLimitsTest, TiffSizeIsTheFirstOfDuplicateTags)
{
    // ImageWidth 20000, then 16; ImageLength likewise.
    m_sandbox.writeFile(QStringLiteral("twice.tiff"), tiffImage(16, 16, { { 256, 4, 20000 }, { 257, 4, 20000 } }));
    const Url url = m_sandbox.url(QStringLiteral("twice.tiff"));
    EXPECT_EQ(ImageIO::readPixelSize(url), QSize(20000, 20000));
    EXPECT_EQ(readFailure(url),
        QStringLiteral("“twice.tiff” is too large to open: 20000 × 20000 pixels (at most 268 million pixels are "
                       "supported)."));

    // A small image with repeated tags reads at the first size.
    m_sandbox.writeFile(QStringLiteral("small.tiff"), tiffImage(8, 8, { { 256, 4, 8 }, { 257, 4, 8 } }));
    const Image small = ImageIO::read(m_sandbox.url(QStringLiteral("small.tiff")));
    EXPECT_EQ(small.sizeReal(), QSizeF(8, 8));
}

// The budget counts the decoder's buffer in bytes (samples x bytes per
// sample x pixels): wide samples reach it long before the pixel limit, and
// such files are refused before any pixel memory is taken.
TEST_F(ImageLimitsTest, DecodeBudgetCountsBytesNotPixels)
{
    const struct {
        const char* name;
        QByteArray data;
        const char* message;
    } refused[] = {
        { "rgba16.png",
            pngHeader(16384, 16384, 16, 6),
            "“rgba16.png” is too large to open: 16384 × 16384 pixels of 16-bit samples need 2048 MiB of memory (at "
            "most 1024 MiB are supported)." },
        { "rgb16.tiff",
            tiffImage(16384, 12000, {}, 16, 3),
            "“rgb16.tiff” is too large to open: 16384 × 12000 pixels of 16-bit samples need 1125 MiB of memory (at "
            "most 1024 MiB are supported)." },
        { "grey64.tiff",
            tiffImage(12000, 12000, {}, 64, 1),
            "“grey64.tiff” is too large to open: 12000 × 12000 pixels of 64-bit samples need 1099 MiB of memory (at "
            "most 1024 MiB are supported)." },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        m_sandbox.writeFile(QString::fromLatin1(c.name), c.data);
        EXPECT_EQ(readFailure(m_sandbox.url(QString::fromLatin1(c.name))), QString::fromUtf8(c.message));
    }

    // Wide samples within the budget decode to 8 bits.
    cv::Mat wide(13, 17, CV_16UC4, cv::Scalar(65535, 32896, 0, 65535));
    std::vector<uchar> png;
    ASSERT_TRUE(cv::imencode(".png", wide, png));
    const Image read = ImageIO::decode(QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size())));
    ASSERT_EQ(read.pixels().type(), CV_8UC4);
    EXPECT_EQ(read.pixels().at<cv::Vec4b>(3, 5), cv::Vec4b(0, 128, 255, 255));
}

// A named pipe is refused before it is opened: opening one for reading
// would wait for a writer for ever.
TEST_F(ImageLimitsTest, NamedPipesAreRefusedWithoutWaiting)
{
    const QString path = m_sandbox.path(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const Url url = m_sandbox.url(QStringLiteral("pipe.png"));
    auto attempt = std::async(std::launch::async, [url] {
        const bool headerRefused = !ImageIO::readHeader(url).has_value();
        return std::make_pair(headerRefused, readFailure(url));
    });
    if (attempt.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Lets the waiting reader go: a writer opens and closes the pipe.
        for (int i = 0; i < 4; ++i) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        attempt.wait();
        FAIL() << "reading a named pipe waited for a writer";
    }
    const auto [headerRefused, message] = attempt.get();
    EXPECT_TRUE(headerRefused);
    EXPECT_EQ(message, QStringLiteral("The file “pipe.png” couldn’t be opened."));
}
