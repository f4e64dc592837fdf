// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageIO.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "foundation/files/RegularFile.h"
#include "foundation/image/AVIFCoder.h"
#include "foundation/image/BmpWriter.h"
#include "foundation/image/GifCodec.h"
#include "foundation/image/Image.h"
#include "foundation/image/ImageDensity.h"
#include "foundation/image/ImageError.h"
#include "foundation/image/ImageExt.h"
#include "foundation/image/JpegWriter.h"
#include "foundation/image/PngWriter.h"
#include "foundation/image/Resampling.h"
#include "foundation/image/TiffProbe.h"
#include "foundation/url/Url.h"

namespace
{

// Turns image files and bytes into 8-bit pixels and encodes images back to bytes or files. Reading
// parses the header, checks the size and memory limits, and then decodes, so an oversized image is
// refused before its pixel buffer exists. Failures to read or save are thrown as ImageError with a
// message for the user, while the header and encoding functions report them by an empty or false
// result. Two counters, one for the process and one for each thread, record how many decodes were
// started.
std::atomic<qint64> decodesInProcess = 0;
// Each thread has its own copy, so it needs no lock and other threads' decodes don't disturb it.
thread_local qint64 decodesOnThread = 0;

// How the messages name what was read.
QString quoted(const QString& name) { return QStringLiteral("“%1”").arg(name); }

// For data whose signature matches no known format; where the signature matches but the rest can't
// be read, damaged is used instead.
ImageError notAnImage(const QString& name)
{
    return ImageError(
        QStringLiteral("%1 isn’t an image in a supported format (PNG, JPEG, TIFF, BMP, WebP, GIF or AVIF).").arg(name));
}

ImageError damaged(const QString& name)
{
    return ImageError(QStringLiteral("%1 couldn’t be read: the image is damaged or incomplete.").arg(name));
}

ImageError tooLarge(const QString& name, QSize size)
{
    return ImageError(
        QStringLiteral("%1 is too large to open: %2 × %3 pixels (at most %4 million pixels are supported).")
            .arg(name)
            .arg(size.width())
            .arg(size.height())
            .arg(ImageIO::maxPixelCount / 1000000));
}

ImageError needsTooMuchMemory(const QString& name, const ImageHeader& header)
{
    constexpr qint64 mebibyte = qint64(1) << 20;
    // Rounds up to whole mebibytes: 96,000,000 bytes are 91.55 MiB and show as 92.
    const qint64 needed = (ImageIO::decodedByteCount(header) + mebibyte - 1) / mebibyte;
    return ImageError(QStringLiteral("%1 is too large to open: %2 × %3 pixels of %4-bit samples need %5 MiB of "
                                     "memory (at most %6 MiB are supported).")
                          .arg(name)
                          .arg(header.pixelSize.width())
                          .arg(header.pixelSize.height())
                          .arg(header.bitsPerSample)
                          .arg(needed)
                          .arg(ImageIO::maxDecodedBytes / mebibyte));
}

// Refuses a header whose image is over the pixel limit or the decode budget.
void checkLimits(const ImageHeader& header, const QString& name)
{
    // One side is widened before multiplying, because the product of two ints can overflow an int.
    if (qint64(header.pixelSize.width()) * header.pixelSize.height() > ImageIO::maxPixelCount)
        throw tooLarge(name, header.pixelSize);
    // The pixel limit alone isn't enough: the same pixels with four 16-bit samples take eight
    // times the memory of 8-bit grey.
    if (ImageIO::decodedByteCount(header) > ImageIO::maxDecodedBytes)
        throw needsTooMuchMemory(name, header);
}

// The TIFF decoder's own reading of the header, checked before it makes its
// buffer: a size other than the one the header gave means the two readings
// disagree, and the file is refused as damaged.
void checkTiffDecoderHeader(const QByteArray& data, const ImageHeader& header, const QString& name)
{
    const std::optional<TiffProbe::Layout> layout = TiffProbe::read(data);
    if (!layout || layout->pixelSize != header.pixelSize)
        throw damaged(name);
    // The limits are checked again with the larger of the two readings for samples and bits, so
    // the budget covers whichever the decoder follows.
    ImageHeader seen = header;
    seen.channels = std::max(header.channels, std::min(layout->samplesPerPixel, 4));
    seen.bitsPerSample = std::max(header.bitsPerSample, layout->bitsPerSample);
    checkLimits(seen, name);
}

// A JPEG whose data ends before the end-of-image marker is truncated: the
// decoder would fill the missing rows with grey and report success.
bool jpegIsComplete(const QByteArray& data)
{
    qsizetype pos = 2;
    while (pos + 4 <= data.size()) {
        if (static_cast<quint8>(data.at(pos)) != 0xFF)
            return false;
        const auto code = static_cast<quint8>(data.at(pos + 1));
        // Fill bytes move one byte on; markers without a length field move two.
        if (code == 0xFF || code == 0xD8 || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            pos += code == 0xFF ? 1 : 2;
            continue;
        }
        // The end marker before any scan means there are no pixels to decode.
        if (code == 0xD9)
            return false;
        if (code == 0xDA) // entropy-coded data follows; only the end marker can hold FF D9
            return data.indexOf("\xff\xd9", pos + 2) >= 0;
        const qsizetype length
            = (qsizetype(static_cast<quint8>(data.at(pos + 2))) << 8) | static_cast<quint8>(data.at(pos + 3));
        // The length counts its own two bytes, so this lands on the next marker; even a stored
        // zero moves two bytes on.
        pos += 2 + length;
    }
    return false;
}

// Decoded OpenCV pixels (BGR order, any depth) to 8-bit RGB or RGBA. Takes
// the decoded buffer over and lets a wider one go once it is narrowed.
cv::Mat toRgb8(cv::Mat decoded)
{
    // 16-bit values scale down by 257, floating point ones (0 to 1) up by 255.
    double scale = 1.0;
    // 257 maps the full range exactly: 65535 / 257 = 255.
    if (decoded.depth() == CV_16U)
        scale = 1.0 / 257.0;
    if (decoded.depth() == CV_32F || decoded.depth() == CV_64F)
        scale = 255.0;
    cv::Mat eight = decoded;
    if (decoded.depth() != CV_8U) {
        decoded.convertTo(eight, CV_8U, scale);
        // Drops this reference to the wide pixels before the colour conversion makes another
        // buffer, which lowers the peak memory.
        decoded.release();
    }
    cv::Mat out;
    switch (eight.channels()) {
    case 1:
        cv::cvtColor(eight, out, cv::COLOR_GRAY2RGB);
        break;
    case 2: {
        std::vector<cv::Mat> planes;
        cv::split(eight, planes);
        // Grey with alpha: the grey plane serves as red, green and blue, and the second plane
        // becomes the alpha.
        cv::merge(std::vector<cv::Mat> { planes[0], planes[0], planes[0], planes[1] }, out);
        break;
    }
    case 3:
        cv::cvtColor(eight, out, cv::COLOR_BGR2RGB);
        break;
    default:
        cv::cvtColor(eight, out, cv::COLOR_BGRA2RGBA);
        break;
    }
    return out;
}

// Decodes by format and ends in one check: a decoder that gave nothing leads to the "damaged"
// error. The header must already have passed checkLimits.
cv::Mat decodePixels(const QByteArray& data, const ImageHeader& header, const QString& name)
{
    std::optional<cv::Mat> pixels;
    switch (header.format) {
    case ImageFormat::gif:
        pixels = GifCodec::decodeFirstFrame(data, ImageIO::maxPixelCount);
        break;
    case ImageFormat::avif:
        pixels = AVIFCoder::decode(data, ImageIO::maxPixelCount);
        break;
    default: {
        if (header.format == ImageFormat::jpeg && !jpegIsComplete(data))
            throw damaged(name);
        if (header.format == ImageFormat::tiff)
            checkTiffDecoderHeader(data, header, name);
        // Wraps the bytes without copying them, so data must outlive the buffer. The cast
        // satisfies the constructor; imdecode just reads.
        const cv::Mat buffer(1, int(data.size()), CV_8UC1, const_cast<char*>(data.constData()));
        cv::Mat decoded;
        try {
            // Unchanged keeps the alpha and the sample depth for toRgb8, and leaves a JPEG's
            // orientation to the step at the end.
            decoded = cv::imdecode(buffer, cv::IMREAD_UNCHANGED);
        } catch (const cv::Exception&) {
            // An exception from OpenCV becomes an empty result and so the same error as any other
            // failed decode.
            decoded.release();
        }
        // Only pixels of the size the header gave go on (turned by the
        // orientation, for decoders that apply it).
        const QSize size = header.pixelSize;
        const bool expected = (decoded.cols == size.width() && decoded.rows == size.height())
            || (decoded.cols == size.height() && decoded.rows == size.width());
        if (!decoded.empty() && expected)
            pixels = toRgb8(std::move(decoded));
        break;
    }
    }
    if (!pixels || pixels->empty())
        throw damaged(name);
    // The TIFF decoder and the AVIF decoder apply the orientation themselves.
    const bool orientHere
        = header.format == ImageFormat::jpeg || header.format == ImageFormat::png || header.format == ImageFormat::webp;
    // A GIF passes through as decoded, since its header has no orientation to apply.
    return orientHere ? ImageExt::applyingOrientation(*pixels, header.orientation) : *pixels;
}

Image decodeNamed(const QByteArray& data, const QString& name)
{
    QBuffer device;
    device.setData(data);
    device.open(QIODevice::ReadOnly);
    const std::optional<ImageHeader> header = ImageHeader::read(device);
    // The signature tells the two failures apart: a known one with an unreadable header is
    // damaged, an unknown one is no image.
    if (!header)
        throw ImageHeader::sniff(device) ? damaged(name) : notAnImage(name);
    checkLimits(*header, name);
    // Counted before decoding, so a decode that fails afterwards is included, while data refused
    // by its header or the limits is not.
    ++decodesOnThread;
    ++decodesInProcess;
    const cv::Mat pixels = decodePixels(data, *header, name);
    // The pixels are already turned, so for a quarter turn the horizontal resolution is the one
    // stored for the vertical axis.
    const bool swapped = header->orientation >= 5 && header->orientation <= 8;
    const double dpiX = swapped ? header->dpiY : header->dpiX;
    const double dpiY = swapped ? header->dpiX : header->dpiY;
    // The size is in points, 72 to the inch: 1440 pixels at 144 dpi give 720.
    return Image(pixels, QSizeF(pixels.cols * 72.0 / dpiX, pixels.rows * 72.0 / dpiY));
}

std::vector<int> jpegParams(double compressionFactor)
{
    // std::clamp would pass NaN through, so anything not finite becomes full quality first. A
    // factor of 0.85 gives 85.
    const double factor = std::isfinite(compressionFactor) ? std::clamp(compressionFactor, 0.0, 1.0) : 1.0;
    return { cv::IMWRITE_JPEG_QUALITY, int(std::lround(factor * 100.0)) };
}

// Pixels in the channel order OpenCV's encoders expect.
cv::Mat toBgr(const cv::Mat& rgb)
{
    cv::Mat out;
    // Grey has no channel order; the result shares the caller's pixels and must not be written to.
    if (rgb.channels() == 1)
        return rgb;
    cv::cvtColor(rgb, out, rgb.channels() == 4 ? cv::COLOR_RGBA2BGRA : cv::COLOR_RGB2BGR);
    return out;
}

// Both ways imencode can fail, a false result and an exception, come out as an empty optional.
std::optional<QByteArray> openCvEncode(const char* ext, const cv::Mat& bgr, const std::vector<int>& params)
{
    std::vector<uchar> buffer;
    try {
        if (!cv::imencode(ext, bgr, buffer, params))
            return std::nullopt;
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(buffer.size()));
}

// The types encoded whole: TIFF through OpenCV, BMP and GIF through the
// project's writers.
std::optional<QByteArray> encodeWhole(const Image& image, ImageFileType type)
{
    const cv::Mat& pixels = image.pixels();
    const ImageDensity::Resolution resolution = ImageDensity::of(image);
    const bool recordResolution = !resolution.isDefault();
    switch (type) {
    // The public encode sends these two to their own writers, so here they fall through to the
    // empty result.
    case ImageFileType::png:
    case ImageFileType::jpeg:
        break;
    case ImageFileType::tiff: {
        std::vector<int> params;
        if (recordResolution) {
            // Unit 2 is the inch. The tags take whole numbers, so 72.4 dpi is stored as 72; a
            // default resolution writes none of them.
            params = { cv::IMWRITE_TIFF_RESUNIT,
                2,
                cv::IMWRITE_TIFF_XDPI,
                int(std::lround(resolution.dpiX)),
                cv::IMWRITE_TIFF_YDPI,
                int(std::lround(resolution.dpiY)) };
        }
        return openCvEncode(".tiff", toBgr(pixels), params);
    }
    case ImageFileType::bmp:
        return BmpWriter::encode(pixels, resolution.dpiX, resolution.dpiY);
    case ImageFileType::gif:
        return GifCodec::encode(pixels);
    }
    return std::nullopt;
}

} // namespace

namespace ImageIO
{

// An unset or negative side counts as zero pixels, and a product beyond 64 bits gives the maximum,
// which fails any budget. 4000 × 3000 pixels with four 16-bit samples come to 96,000,000 bytes.
qint64 decodedByteCount(const ImageHeader& header)
{
    const qint64 pixels = qint64(std::max(0, header.pixelSize.width())) * std::max(0, header.pixelSize.height());
    const qint64 perPixel = qint64(std::max(1, header.channels)) * std::max(1, header.bitsPerSample / 8);
    return pixels > std::numeric_limits<qint64>::max() / perPixel ? std::numeric_limits<qint64>::max()
                                                                  : pixels * perPixel;
}

Image read(const Url& url)
{
    const QString name = quoted(url.lastPathComponent());
    QFile file;
    // Existence is tested before opening so that a missing file and one that can't be opened get
    // different messages.
    if (!url.isFileURL() || !QFileInfo::exists(url.path()))
        throw ImageError(QStringLiteral("The file %1 doesn’t exist.").arg(name));
    if (!RegularFile::openForReading(file, url.path()))
        throw ImageError(QStringLiteral("The file %1 couldn’t be opened.").arg(name));
    // Check the header first, so that a large file of another kind is never read whole.
    const std::optional<ImageHeader> header = ImageHeader::read(file);
    if (!header)
        throw ImageHeader::sniff(file) ? damaged(name) : notAnImage(name);
    checkLimits(*header, name);
    // The header reader leaves the position anywhere, and readAll starts from the current one.
    file.seek(0);
    const QByteArray data = file.readAll();
    // A read that stops early would otherwise look like a damaged image.
    if (data.size() != file.size())
        throw ImageError(QStringLiteral("The file %1 couldn’t be read.").arg(name));
    // Parses the header again from the bytes in memory, so the limits hold for what is decoded
    // even if the file changed in between.
    return decodeNamed(data, name);
}

Image decode(const QByteArray& data) { return decodeNamed(data, QStringLiteral("The data")); }

qint64 decodeCountOnThisThread() { return decodesOnThread; }

qint64 decodeCount() { return decodesInProcess.load(); }

// An empty result covers a URL that is no file, a file that can't be opened and data without a
// readable header; callers can't tell which.
std::optional<ImageHeader> readHeader(const Url& url)
{
    QFile file;
    if (!url.isFileURL() || !RegularFile::openForReading(file, url.path()))
        return std::nullopt;
    return ImageHeader::read(file);
}

std::optional<QSize> readPixelSize(const Url& url)
{
    const std::optional<ImageHeader> header = readHeader(url);
    if (!header)
        return std::nullopt;
    return header->orientedPixelSize();
}

// Collects the pieces from the streaming overload below into one array; if encoding fails, the
// pieces gathered so far are dropped.
std::optional<QByteArray> encode(const Image& image, ImageFileType type, double compressionFactor)
{
    QByteArray data;
    const bool encoded = encode(image, type, compressionFactor, [&data](const char* piece, std::size_t size) {
        data.append(piece, static_cast<qsizetype>(size));
        return true;
    });
    if (!encoded)
        return std::nullopt;
    return data;
}

bool encode(const Image& image, ImageFileType type, double compressionFactor, const ByteSink& sink)
{
    if (!image.hasPixels())
        return false;
    const cv::Mat& pixels = image.pixels();
    const ImageDensity::Resolution resolution = ImageDensity::of(image);
    // A default resolution is passed as none, so the PNG and JPEG writers can tell it from one the
    // image really carries.
    const std::optional<ImageDensity::Resolution> recorded
        = resolution.isDefault() ? std::nullopt : std::optional(resolution);
    switch (type) {
    case ImageFileType::png:
        return PngWriter::write(pixels, recorded, sink);
    case ImageFileType::jpeg:
        // The params come as an id and value pair for OpenCV; this writer takes just the value, at
        // index 1.
        return JpegWriter::write(pixels, jpegParams(compressionFactor)[1], recorded, sink);
    default:
        break;
    }
    const std::optional<QByteArray> data = encodeWhole(image, type);
    // The other types reach the sink in a single call, and its answer decides the result.
    return data && sink(data->constData(), static_cast<std::size_t>(data->size()));
}

void writeAtomically(const QByteArray& data, const Url& url)
{
    const QString name = quoted(url.lastPathComponent());
    const QFileInfo info(url.path());
    if (!url.isFileURL() || url.hasDirectoryPath() || info.isDir())
        throw ImageError(QStringLiteral("The file %1 couldn’t be saved: the name is a folder.").arg(name));
    // Checked up front to give a message that names the missing folder.
    if (!info.dir().exists()) {
        throw ImageError(QStringLiteral("The file %1 couldn’t be saved because the folder %2 doesn’t exist.")
                             .arg(name, quoted(info.dir().dirName())));
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure before
    // that leaves an existing file as it was.
    QSaveFile file(url.path());
    if (!file.open(QIODevice::WriteOnly))
        throw ImageError(QStringLiteral("The file %1 couldn’t be saved: %2.").arg(name, file.errorString()));
    if (file.write(data) != data.size()) {
        // The reason is copied before the write is cancelled, so the message keeps the original
        // error.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw ImageError(QStringLiteral("The file %1 couldn’t be saved: %2.").arg(name, reason));
    }
    if (!file.commit())
        throw ImageError(QStringLiteral("The file %1 couldn’t be saved: %2.").arg(name, file.errorString()));
}

} // namespace ImageIO
