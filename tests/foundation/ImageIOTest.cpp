// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <avif/avif.h>
#include <opencv2/imgproc.hpp>

#include <QDir>
#include <QFile>

#include "foundation/image/AVIFCoder.h"
#include "foundation/image/Image.h"
#include "foundation/image/ImageError.h"
#include "foundation/image/ImageIO.h"
#include "foundation/image/WebPWriter.h"
#include "foundation/image/UrlImage.h"
#include "support/ImageCompare.h"
#include "support/SandboxTest.h"

namespace
{

// The formats the tests go through. A new one also needs a name in extensionOf and an entry in
// allFormats, and encodeAs must be able to reach its writer.
enum class Format { png, jpeg, tiff, bmp, gif, webp, avif };

const char* extensionOf(Format format)
{
    // There is no default label, so a compiler that checks enum switches can report a format that
    // was left out.
    switch (format) {
    case Format::png:
        return "png";
    case Format::jpeg:
        return "jpg";
    case Format::tiff:
        return "tiff";
    case Format::bmp:
        return "bmp";
    case Format::gif:
        return "gif";
    case Format::webp:
        return "webp";
    case Format::avif:
        return "avif";
    }
    return "";
}

// The data each format's writer produces, as the pipeline calls it.
QByteArray encodeAs(const Image& image, Format format)
{
    // WebP and AVIF have writers of their own; the other formats share ImageIO::encode, which
    // picks the encoder by the type derived from the extension. The quality scales differ: 95 for
    // WebP, a fraction such as 0.95 for ImageIO.
    switch (format) {
    case Format::webp:
        return WebPWriter::webpData(image, 0, 95.0F);
    case Format::avif:
        // A failed encoding comes back as an empty array, so it shows up in the caller's checks on
        // the data.
        return AVIFCoder::encodedData(image, { 0.6 }).value_or(QByteArray());
    default:
        break;
    }
    const ImageFileType type = ImageFileTypes::fromPathExtension(QString::fromLatin1(extensionOf(format)));
    return ImageIO::encode(image, type, 0.95).value_or(QByteArray());
}

// C++ can't list the values of an enum, so this list is kept by hand.
const Format allFormats[]
    = { Format::png, Format::jpeg, Format::tiff, Format::bmp, Format::gif, Format::webp, Format::avif };

// Low byte first, as TIFF with an "II" header, BMP, GIF and RIFF store numbers: 0x0112 becomes 12
// 01.
QByteArray le16(int v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); }
// Low half first: 20000 is 0x4E20 and becomes 20 4E 00 00.
QByteArray le32(quint32 v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); }
// High byte first, as PNG wants it: 13 becomes 00 00 00 0D. The sum starts with a QByteArray so
// that each + appends a byte; two chars alone would be added as integers.
QByteArray be32(quint32 v)
{
    return QByteArray(1, char(v >> 24)) + char(v >> 16 & 0xFF) + char(v >> 8 & 0xFF) + char(v & 0xFF);
}

// A little-endian TIFF structure holding one Orientation tag.
QByteArray exifWithOrientation(int orientation)
{
    // The length of 4 is given because the literal contains a zero byte. The directory starts at
    // offset 8 with one entry: tag, type 3 (16-bit), count 1, and the value padded to four bytes.
    // The final zero says that no directory follows. In all 8 + 2 + 12 + 4 = 26 bytes.
    return QByteArray("II*\0", 4) + le32(8) + le16(1) + le16(0x0112) + le16(3) + le32(1) + le16(orientation) + le16(0)
        + le32(0);
}

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table. The register starts
// with all bits set and is inverted at the end, so empty input gives 0.
quint32 crc32(const QByteArray& bytes)
{
    quint32 c = 0xFFFFFFFFU;
    for (const char b : bytes) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
        // sign-extended and flip the upper 24 bits too.
        c ^= quint8(b);
        for (int k = 0; k < 8; ++k)
            c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFU;
}

// Splices the EXIF block into a file made by encodeAs, at the place its format asks for. JPEG and
// PNG are handled by name and everything else is treated as WebP, so callers may pass only these
// three formats.
QByteArray withOrientation(const QByteArray& data, Format format, int orientation)
{
    const QByteArray exif = exifWithOrientation(orientation);
    if (format == Format::jpeg) {
        const QByteArray app1 = QByteArray("Exif\0\0", 6) + exif;
        // The segment length counts its own two bytes but not the marker: 6 + 26 + 2 = 34. The
        // segment goes right behind the two-byte start marker.
        const int length = int(app1.size()) + 2;
        return data.left(2) + "\xff\xe1" + char(length >> 8) + char(length & 0xFF) + app1 + data.mid(2);
    }
    if (format == Format::png) {
        const QByteArray chunk = QByteArray("eXIf") + exif;
        // 33 bytes are the signature (8) and the whole IHDR chunk (4 + 4 + 13 + 4), which has to
        // stay first. The length field counts the data alone, while the CRC covers the chunk type
        // and the data.
        return data.left(33) + be32(quint32(exif.size())) + chunk + be32(crc32(chunk)) + data.mid(33);
    }
    // WebP: the simple file wrapped into an extended one that carries EXIF.
    const Image decoded = ImageIO::decode(data);
    // The ten bytes of the VP8X chunk: a flag byte announcing EXIF, three reserved bytes, then
    // width and height as 24-bit numbers, each stored less one. A width of 32 is written as 1F 00
    // 00.
    const QByteArray header = QByteArray(1, char(0x08)) + QByteArray(3, '\0')
        + le32(quint32(decoded.pixels().cols - 1)).left(3) + le32(quint32(decoded.pixels().rows - 1)).left(3);
    // mid(12) skips the old "RIFF", size and "WEBP", keeping the image chunk. RIFF chunks are
    // padded to an even length; the 26 bytes of EXIF need no padding.
    QByteArray body
        = QByteArray("WEBP") + "VP8X" + le32(10) + header + data.mid(12) + "EXIF" + le32(quint32(exif.size())) + exif;
    // The RIFF size counts what comes after the size field, which is the body including "WEBP".
    return QByteArray("RIFF") + le32(quint32(body.size())) + body;
}

// An uncompressed RGB TIFF of the pixels (RGB order) with an Orientation tag.
QByteArray tiffWithOrientation(const cv::Mat& rgb, int orientation)
{
    // One directory entry of 12 bytes with a count of 1. A 16-bit value sits in the first two
    // bytes of the four-byte value field and is padded behind.
    const auto entry = [](int tag, int type, quint32 value) -> QByteArray {
        return le16(tag) + le16(type) + le32(1) + (type == 3 ? le16(int(value)) + le16(0) : le32(value));
    };
    constexpr int shortType = 3;
    constexpr int longType = 4;
    constexpr int entries = 11;
    // The layout is header, entry count, entries, link to the next directory, three sample sizes,
    // pixels. That puts the sample sizes at 8 + 2 + 132 + 4 = 146 and the pixels at 152. The
    // number of entries must match those written below, or both offsets are off.
    const quint32 bitsOffset = 8 + 2 + entries * 12 + 4;
    const quint32 dataOffset = bitsOffset + 6;
    const quint32 dataSize = quint32(rgb.total() * rgb.elemSize());
    QByteArray tiff = QByteArray("II*\0", 4) + le32(8) + le16(entries);
    tiff += entry(256, shortType, quint32(rgb.cols)) + entry(257, shortType, quint32(rgb.rows));
    // Three 16-bit sample sizes take six bytes and don't fit the value field, so this entry holds
    // their offset instead. Entries are written in ascending order of tag, as TIFF requires.
    tiff += le16(258) + le16(shortType) + le32(3) + le32(bitsOffset);
    tiff += entry(259, shortType, 1) + entry(262, shortType, 2) + entry(273, longType, dataOffset);
    tiff += entry(274, shortType, quint32(orientation)) + entry(277, shortType, 3);
    // The picture is a single strip: it has all the rows and all the pixel bytes.
    tiff += entry(278, shortType, quint32(rgb.rows)) + entry(279, longType, dataSize) + entry(284, shortType, 1);
    tiff += le32(0) + le16(8) + le16(8) + le16(8);
    // The clone has no gaps between its rows, so the pixels can be taken as one block even if rgb
    // is a view into a larger matrix.
    const cv::Mat continuous = rgb.clone();
    return tiff + QByteArray(reinterpret_cast<const char*>(continuous.data), qsizetype(dataSize));
}

// Lets a unique_ptr free the encoder through the library, whichever way the function is left.
struct AvifEncoderDeleter {
    void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};
// The same for the image, which also covers the early return after a failed conversion.
struct AvifImageDeleter {
    void operator()(avifImage* image) const { avifImageDestroy(image); }
};

// An AVIF of the pixels (RGB order) whose container turns them by
// quarterTurns anticlockwise quarter turns ('irot').
QByteArray avifWithRotation(const cv::Mat& rgb, int quarterTurns)
{
    const std::unique_ptr<avifImage, AvifImageDeleter> image(
        avifImageCreate(uint32_t(rgb.cols), uint32_t(rgb.rows), 8, AVIF_PIXEL_FORMAT_YUV444));
    // The pixel description below only points into this matrix, so it has to live until the
    // conversion is done.
    cv::Mat continuous = rgb.clone();
    avifRGBImage pixels;
    // Takes the size from the image and fills in defaults, so it must run before the fields are
    // set by hand. The default layout has four channels; the pixels here have three.
    avifRGBImageSetDefaults(&pixels, image.get());
    pixels.format = AVIF_RGB_FORMAT_RGB;
    pixels.depth = 8;
    pixels.pixels = continuous.data;
    pixels.rowBytes = uint32_t(continuous.step[0]);
    if (avifImageRGBToYUV(image.get(), &pixels) != AVIF_RESULT_OK)
        return {};
    // The angle counts only when this flag is set. The pixels stay stored unturned, and the reader
    // has to apply the turn: a 32 x 16 picture with one quarter turn is shown as 16 x 32.
    image->transformFlags |= AVIF_TRANSFORM_IROT;
    image->irot.angle = uint8_t(quarterTurns);
    const std::unique_ptr<avifEncoder, AvifEncoderDeleter> encoder(avifEncoderCreate());
    encoder->speed = AVIF_SPEED_FASTEST;
    avifRWData output = AVIF_DATA_EMPTY;
    QByteArray data;
    // The encoder allocates the output buffer. Its bytes are copied into the array before the
    // buffer is released below, which happens after a failure as well; the result is then empty.
    if (avifEncoderWrite(encoder.get(), image.get(), &output) == AVIF_RESULT_OK)
        data = QByteArray(reinterpret_cast<const char*>(output.data), qsizetype(output.size));
    avifRWDataFree(&output);
    return data;
}

} // namespace

// Gives the tests below the same sandbox as the fixture of the filter tests.
class ImageIOTest : public SandboxTest
{
};

TEST_F(ImageIOTest, EveryFormatRoundTrips)
{
    struct Case {
        Format format;
        cv::Mat pixels;
        int maxDifference; // per channel value
        double meanDifference;
    };
    // The lossless formats must match exactly. The odd width makes an RGB row 39 bytes long, which
    // BMP pads to 40. GIF has at most 256 palette entries and needs one for transparency, hence
    // 255 with alpha. The lossy formats get a smooth gradient and some tolerance.
    const Case cases[] = {
        { Format::png, TestImages::noise(13, 17, 3), 0, 0.0 },
        { Format::png, TestImages::noise(13, 17, 4), 0, 0.0 },
        { Format::tiff, TestImages::noise(13, 17, 3), 0, 0.0 },
        { Format::tiff, TestImages::noise(13, 17, 4), 0, 0.0 },
        { Format::bmp, TestImages::noise(13, 17, 3), 0, 0.0 },
        { Format::bmp, TestImages::noise(13, 17, 4), 0, 0.0 },
        { Format::gif, TestImages::palette(13, 17, 3, 256), 0, 0.0 },
        { Format::gif, TestImages::palette(13, 17, 4, 255), 0, 0.0 },
        { Format::jpeg, TestImages::gradient(64, 48, 3), 40, 5.0 },
        { Format::webp, TestImages::gradient(64, 48, 3), 40, 5.0 },
        { Format::webp, TestImages::gradient(64, 48, 4), 40, 5.0 },
        { Format::avif, TestImages::gradient(64, 48, 3), 40, 5.0 },
        { Format::avif, TestImages::gradient(64, 48, 4), 40, 5.0 },
    };
    for (const Case& c : cases) {
        const QString name
            = QStringLiteral("out/image%1.%2").arg(c.pixels.channels()).arg(QLatin1String(extensionOf(c.format)));
        SCOPED_TRACE(name.toStdString());
        // Saving into a missing folder is refused, so the folder has to exist before either way of
        // writing.
        m_sandbox.makeDir(QStringLiteral("out"));
        const Image source(c.pixels);
        if (c.format == Format::webp || c.format == Format::avif)
            ImageIO::writeAtomically(encodeAs(source, c.format), m_sandbox.url(name));
        else
            ASSERT_TRUE(source.writeImage(m_sandbox.url(name), 0.95));

        const Image read = ImageIO::read(m_sandbox.url(name));
        // sizeReal is the size in pixels and size the one in points; both must survive the file.
        EXPECT_EQ(read.sizeReal(), source.sizeReal());
        EXPECT_EQ(read.size(), source.size());
        // The two limits complement each other: the largest difference catches a single wrong
        // pixel, the mean a slight shift of the whole picture.
        EXPECT_TRUE(imagesMatch(read.pixels(), c.pixels, c.maxDifference));
        EXPECT_LE(meanAbsoluteDifference(read.pixels(), c.pixels), c.meanDifference);
        if (c.pixels.channels() == 4) {
            // Alpha is kept exactly by every format that has it.
            cv::Mat readAlpha;
            cv::Mat sourceAlpha;
            cv::extractChannel(read.pixels(), readAlpha, 3);
            cv::extractChannel(c.pixels, sourceAlpha, 3);
            // The comparison above allows lossy formats a difference of 40 in the alpha channel
            // too, so alpha is checked again without tolerance.
            EXPECT_TRUE(imagesMatch(readAlpha, sourceAlpha, 0));
        }
    }
}

TEST_F(ImageIOTest, GifOfManyColoursGetsAFittingPalette)
{
    const cv::Mat pixels = TestImages::gradient(64, 48, 3);
    // The gradient isn't limited to 256 colours beforehand, so the encoder has to choose a
    // palette. Small errors are allowed, and no alpha channel may appear on reading.
    const Image read = ImageIO::decode(encodeAs(Image(pixels), Format::gif));
    EXPECT_EQ(read.channels(), 3);
    EXPECT_LE(meanAbsoluteDifference(read.pixels(), pixels), 6.0);
    EXPECT_TRUE(imagesMatch(read.pixels(), pixels, 24));
}

TEST_F(ImageIOTest, JpegHasNoAlphaAndTransparencyBecomesBlack)
{
    cv::Mat pixels(8, 8, CV_8UC4, cv::Scalar(250, 250, 250, 255));
    // Both halves have the same colour and differ only in alpha, so a dark left half can come only
    // from the transparency.
    pixels(cv::Rect(0, 0, 4, 8)).setTo(cv::Scalar(250, 250, 250, 0));
    const Image read = ImageIO::decode(encodeAs(Image(pixels), Format::jpeg));
    ASSERT_EQ(read.channels(), 3);
    // Columns 0 and 7 lie farthest from the edge in the middle. JPEG smears such an edge within
    // its 8 x 8 block, so the limits stay clear of 0 and 250.
    EXPECT_LT(read.pixels().at<cv::Vec3b>(4, 0)[0], 30);
    EXPECT_GT(read.pixels().at<cv::Vec3b>(4, 7)[0], 220);
}

TEST_F(ImageIOTest, HeaderGivesPixelSizeOfEveryFormatWithoutDecoding)
{
    const Image source(TestImages::gradient(13, 17, 4));
    for (const Format format : allFormats) {
        SCOPED_TRACE(extensionOf(format));
        const QByteArray data = encodeAs(source, format);
        const QString name = QStringLiteral("size.") + QLatin1String(extensionOf(format));
        m_sandbox.writeFile(name, data);
        EXPECT_EQ(ImageIO::readPixelSize(m_sandbox.url(name)), QSize(13, 17));
        // The header alone is enough: the size of a file cut after it is
        // still known (TIFF and AVIF writers put their header at the end).
        if (format != Format::tiff && format != Format::avif) {
            // Keeps the first 60 percent of the file.
            m_sandbox.writeFile(name, data.left(data.size() * 3 / 5));
            EXPECT_EQ(ImageIO::readPixelSize(m_sandbox.url(name)), QSize(13, 17));
        }
    }
    m_sandbox.writeFile(QStringLiteral("notes.txt"), "not an image at all\n");
    m_sandbox.writeFile(QStringLiteral("empty.png"), QByteArray());
    m_sandbox.makeDir(QStringLiteral("folder.png"));
    // Text, an empty file, a folder and a missing file all give an empty result here and no
    // exception.
    for (const char* name : { "notes.txt", "empty.png", "folder.png", "missing.png" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ImageIO::readPixelSize(m_sandbox.url(QString::fromLatin1(name))), std::nullopt);
    }
}

TEST_F(ImageIOTest, TruncatedFilesAreRefused)
{
    const Image source(TestImages::gradient(32, 24, 3));
    for (const Format format : allFormats) {
        SCOPED_TRACE(extensionOf(format));
        const QByteArray data = encodeAs(source, format);
        // One cut loses a large part of the data, the other just the last few percent, where a
        // lenient decoder might still return a picture.
        for (const double part : { 0.6, 0.97 }) {
            const QString name = QStringLiteral("cut.") + QLatin1String(extensionOf(format));
            m_sandbox.writeFile(name, data.left(qsizetype(double(data.size()) * part)));
            try {
                ImageIO::read(m_sandbox.url(name));
                // ADD_FAILURE records the error and lets the loop go on with the other formats. It
                // is reached only if read() returns normally.
                ADD_FAILURE() << "a file cut at " << part << " was read";
            } catch (const ImageError& error) {
                EXPECT_EQ(error.message(),
                    QStringLiteral("“%1” couldn’t be read: the image is damaged or incomplete.").arg(name));
            }
            // contentsOf reports the same failure as an empty optional where read() throws.
            EXPECT_FALSE(Image::contentsOf(m_sandbox.url(name)).has_value());
        }
    }
}

TEST_F(ImageIOTest, MissingFilesAndNonImagesAreRefusedWithClearTexts)
{
    m_sandbox.writeFile(QStringLiteral("notes.png"), "plain text, whatever the name says\n");
    m_sandbox.makeDir(QStringLiteral("folder.png"));
    // The text file named .png shows that the format is judged by the content and not by the
    // extension.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        { "missing.png", "The file “missing.png” doesn’t exist." },
        { "notes.png", "“notes.png” isn’t an image in a supported format (PNG, JPEG, TIFF, BMP, WebP, GIF or AVIF)." },
        { "folder.png", "The file “folder.png” couldn’t be opened." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ImageIO::read(m_sandbox.url(QString::fromLatin1(c.name)));
            ADD_FAILURE() << "read did not fail";
        } catch (const ImageError& error) {
            // The messages contain curly quotes, which take several bytes each, so they are
            // converted as UTF-8.
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
        EXPECT_FALSE(Image::contentsOf(m_sandbox.url(QString::fromLatin1(c.name))).has_value());
    }
    // The signature alone, with no picture size behind it, isn't enough.
    EXPECT_FALSE(Image::fromData(QByteArray("GIF89a")).has_value());
}

TEST_F(ImageIOTest, DecompressionBombsAreRefusedBeforeDecoding)
{
    // Each file is a header declaring a huge picture, followed by a few zero bytes. The smallest
    // has 20000 x 20000 = 400 million pixels, over the limit of 268 million; 65535 x 65535 no
    // longer fits a signed 32-bit integer. The PNG has a zero where its header checksum belongs,
    // and its size must be reported even so.
    const struct {
        const char* name;
        QByteArray data;
        QSize size;
    } cases[] = {
        { "bomb.png",
            QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(20000) + be32(20000)
                + QByteArray("\x08\x02\x00\x00\x00", 5) + be32(0) + QByteArray(64, '\0'),
            QSize(20000, 20000) },
        { "bomb.gif", QByteArray("GIF89a") + le16(65535) + le16(65535) + QByteArray(64, '\0'), QSize(65535, 65535) },
        { "bomb.bmp",
            QByteArray("BM") + le32(0) + le32(0) + le32(54) + le32(40) + le32(30000) + le32(30000) + le16(1) + le16(24)
                + QByteArray(64, '\0'),
            QSize(30000, 30000) },
        { "bomb.jpg",
            QByteArray("\xff\xd8\xff\xc0\x00\x11\x08\xea\x60\xea\x60\x03", 12) + QByteArray(64, '\0'),
            QSize(60000, 60000) },
        { "bomb.webp",
            QByteArray("RIFF") + le32(30) + "WEBPVP8X" + le32(10) + QByteArray(4, '\0') + le32(19999).left(3)
                + le32(19999).left(3) + QByteArray(16, '\0'),
            QSize(20000, 20000) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_sandbox.writeFile(QString::fromLatin1(c.name), c.data);
        // The limit concerns decoding only: the header's size is still reported for a picture that
        // read() refuses.
        EXPECT_EQ(ImageIO::readPixelSize(m_sandbox.url(QString::fromLatin1(c.name))), c.size);
        try {
            ImageIO::read(m_sandbox.url(QString::fromLatin1(c.name)));
            ADD_FAILURE() << "read did not fail";
        } catch (const ImageError& error) {
            // The message about the size shows that the limit was checked first; a decoder
            // stumbling over the missing pixel data would have led to another text.
            EXPECT_EQ(error.message(),
                QStringLiteral("“%1” is too large to open: %2 × %3 pixels (at most 268 million pixels are supported).")
                    .arg(QLatin1String(c.name))
                    .arg(c.size.width())
                    .arg(c.size.height()));
        }
    }
}

TEST_F(ImageIOTest, RecordedOrientationIsApplied)
{
    // Left half red, right half blue: turned a quarter clockwise (6) the red
    // half is on top, anticlockwise (8) the blue half is.
    cv::Mat pixels(16, 32, CV_8UC3, cv::Scalar(0, 0, 255));
    pixels(cv::Rect(0, 0, 16, 16)).setTo(cv::Scalar(255, 0, 0));
    for (const Format format : { Format::jpeg, Format::png, Format::webp }) {
        for (const int orientation : { 6, 8 }) {
            SCOPED_TRACE(std::string(extensionOf(format)) + " " + std::to_string(orientation));
            const QByteArray data = withOrientation(encodeAs(Image(pixels), format), format, orientation);
            // The size is reported as the image is decoded, without decoding it.
            m_sandbox.writeFile(QStringLiteral("turned"), data);
            // The file name has no extension, so the format has to be found from the bytes. 32 x
            // 16 becomes 16 x 32 for both orientations.
            EXPECT_EQ(ImageIO::readPixelSize(m_sandbox.url(QStringLiteral("turned"))), QSize(16, 32));
            const Image read = ImageIO::decode(data);
            ASSERT_EQ(read.sizeReal(), QSizeF(16, 32));
            // Rows 4 and 27 lie well inside the two halves, which meet at row 16, so colours
            // blurred at the seam by lossy coding don't matter. Index 0 is red and index 2 blue.
            const cv::Vec3b top = read.pixels().at<cv::Vec3b>(4, 8);
            const cv::Vec3b bottom = read.pixels().at<cv::Vec3b>(27, 8);
            EXPECT_GT(orientation == 6 ? top[0] : top[2], 200);
            EXPECT_GT(orientation == 6 ? bottom[2] : bottom[0], 200);
        }
    }
}

// A portrait photo stored on its side is listed with the size it is
// processed at: the header's size with the recorded turn applied, equal to
// what decoding gives, for every orientation and every format that records one.
TEST_F(ImageIOTest, ReportedSizeIsTheSizeAsDecoded)
{
    const cv::Mat pixels = TestImages::gradient(32, 16, 3);
    struct Case {
        std::string name;
        QByteArray data;
        QSize size;
    };
    std::vector<Case> cases;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        // Orientations 5 to 8 include a quarter turn and swap the sides; 1 to 4 keep them.
        const QSize expected = orientation >= 5 ? QSize(16, 32) : QSize(32, 16);
        for (const Format format : { Format::jpeg, Format::png, Format::webp }) {
            cases.push_back({ std::string(extensionOf(format)) + " " + std::to_string(orientation),
                withOrientation(encodeAs(Image(pixels), format), format, orientation),
                expected });
        }
        cases.push_back({ "tiff " + std::to_string(orientation), tiffWithOrientation(pixels, orientation), expected });
    }
    for (const int turns : { 0, 1, 2, 3 }) {
        // An odd number of quarter turns swaps the sides, an even one doesn't.
        const QSize expected = turns % 2 == 1 ? QSize(16, 32) : QSize(32, 16);
        cases.push_back({ "avif turned " + std::to_string(turns), avifWithRotation(pixels, turns), expected });
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // avifWithRotation returns an empty array when encoding fails; stopping here keeps that
        // from looking like an error of the reader.
        ASSERT_FALSE(c.data.isEmpty());
        const Url file = m_sandbox.url(QStringLiteral("photo"));
        m_sandbox.writeFile(QStringLiteral("photo"), c.data);
        // The decoded size is the reference for both header functions. It is compared with the
        // written-down size as well, so that a turn ignored by all three would be noticed.
        const QSize decoded = ImageIO::read(file).sizeReal().toSize();
        EXPECT_EQ(ImageIO::readPixelSize(file), decoded);
        EXPECT_EQ(UrlExt::getDimensions(file), decoded);
        EXPECT_EQ(decoded, c.size);
    }
}

TEST_F(ImageIOTest, ResolutionSetsThePointSize)
{
    // 30 x 20 pixels at 144 dots per inch are 15 x 10 points.
    const Image source(TestImages::gradient(30, 20, 3), QSizeF(15, 10));
    for (const Format format : { Format::png, Format::jpeg, Format::tiff, Format::bmp }) {
        SCOPED_TRACE(extensionOf(format));
        const Image read = ImageIO::decode(encodeAs(source, format));
        EXPECT_EQ(read.sizeReal(), QSizeF(30, 20));
        // Resolutions may be stored rounded. PNG counts whole pixels per metre: 144 dots per inch
        // become 5669, which reads back as about 15.001 points.
        EXPECT_NEAR(read.size().width(), 15.0, 0.01);
        EXPECT_NEAR(read.size().height(), 10.0, 0.01);
    }
    // Formats without a resolution read at 72 dots per inch.
    EXPECT_EQ(ImageIO::decode(encodeAs(source, Format::gif)).size(), QSizeF(30, 20));
}

TEST_F(ImageIOTest, AtomicWriteReplacesWholeOrNotAtAll)
{
    const Url target = m_sandbox.url(QStringLiteral("out/result.png"));
    m_sandbox.writeFile(QStringLiteral("out/result.png"), "old");
    ImageIO::writeAtomically("new", target);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("out/result.png")), "new");
    // Listing the folder shows that no temporary file was left beside the result.
    EXPECT_EQ(QDir(m_sandbox.path(QStringLiteral("out"))).entryList(QDir::Files),
        QStringList { QStringLiteral("result.png") });

    // A name so long that no temporary file can be made beside it: the write
    // fails and the existing file stays as it was.
    const QString longName = QStringLiteral("out/") + QString(250, QLatin1Char('n')) + QStringLiteral(".png");
    // The name has 254 characters, just under the usual limit of 255 bytes, so the file itself can
    // be made but a longer name derived from it can't.
    m_sandbox.writeFile(longName, "kept");
    EXPECT_THROW(ImageIO::writeAtomically("lost", m_sandbox.url(longName)), ImageError);
    EXPECT_EQ(m_sandbox.readFile(longName), "kept");
    // Only result.png and the long-named file are there: the failed write left nothing behind.
    EXPECT_EQ(QDir(m_sandbox.path(QStringLiteral("out"))).entryList(QDir::Files).size(), 2);

    try {
        ImageIO::writeAtomically("x", m_sandbox.url(QStringLiteral("nowhere/result.png")));
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const ImageError& error) {
        EXPECT_EQ(error.message(),
            QStringLiteral("The file “result.png” couldn’t be saved because the folder “nowhere” doesn’t exist."));
    }
    // The missing folder isn't created on the way, and no file appears.
    EXPECT_FALSE(QFile::exists(m_sandbox.path(QStringLiteral("nowhere/result.png"))));
}
