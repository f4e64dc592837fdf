// SPDX-License-Identifier: GPL-3.0-or-later
#include "Image.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include <QImage>

#include "foundation/system/DiagnosticPrint.h"
#include "foundation/image/ImageDensity.h"
#include "foundation/image/ImageError.h"
#include "foundation/image/ImageExtensionError.h"
#include "foundation/image/ImageIO.h"
#include "foundation/image/Resampling.h"
#include "foundation/url/Url.h"

namespace
{

// Builds images from cv::Mat pixels, a QImage or encoded data, and turns them back into a QImage,
// encoded data or files. The constructor is the gate for pixel layouts, so the other methods can
// rely on one, three or four 8-bit channels. Coding and file access go through ImageIO, scaling
// through Resampling, and the density given to a QImage comes from ImageDensity. Failed reads
// become none, while a failed re-encoding falls back to the receiver. The two helpers at the top
// only format text for descriptions and diagnostic lines.
QString errorLine(const Image& image, const char* function, int line, const QString& tail)
{
    return image.description() + QStringLiteral(" Error Function '") + QLatin1String(function)
        + QStringLiteral("' Line: ") + QString::number(line) + tail;
}

// Up to ten significant digits without trailing zeros, so 100.0 prints as 100 and 33.5 as 33.5.
QString number(double value) { return QString::number(value, 'g', 10); }

} // namespace

Image::Image(cv::Mat pixels, std::optional<QSizeF> pointSize)
{
    // An empty Mat skips the layout check and leaves m_pixels empty, so the default size below
    // becomes 0 x 0.
    if (!pixels.empty()) {
        const int type = pixels.type();
        if (pixels.dims != 2 || (type != CV_8UC1 && type != CV_8UC3 && type != CV_8UC4))
            throw std::invalid_argument("Image pixels must be 8-bit grey, RGB or RGBA");
        m_pixels = std::move(pixels);
    }
    m_size = pointSize.value_or(QSizeF(m_pixels.cols, m_pixels.rows));
}

Image Image::withSize(QSizeF size) { return Image(cv::Mat(), size); }

Image Image::fromQImage(const QImage& image)
{
    if (image.isNull())
        return {};
    const bool alpha = image.hasAlphaChannel();
    // Converting to RGBA8888 also undoes premultiplied source formats, which the straight-alpha
    // pixels need.
    const QImage converted = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    cv::Mat pixels(converted.height(), converted.width(), alpha ? CV_8UC4 : CV_8UC3);
    // QImage pads its scan lines to four bytes while the Mat's rows are packed, so rows are copied
    // one by one: an RGB row of 5 pixels has 15 bytes of pixels in a 16-byte line.
    const size_t rowBytes = size_t(converted.width()) * size_t(pixels.channels());
    for (int y = 0; y < converted.height(); ++y)
        std::memcpy(pixels.ptr(y), converted.constScanLine(y), rowBytes);
    // The density of the QImage is not read, so the point size becomes the pixel size.
    return Image(pixels);
}

std::optional<Image> Image::contentsOf(const Url& url)
{
    try {
        return ImageIO::read(url);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Image> Image::fromData(const QByteArray& data)
{
    try {
        return ImageIO::decode(data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QImage Image::toQImage() const
{
    if (!hasPixels())
        return {};
    const int ch = channels();
    const QImage::Format format
        = ch == 1 ? QImage::Format_Grayscale8 : (ch == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    QImage out(m_pixels.cols, m_pixels.rows, format);
    const size_t rowBytes = size_t(m_pixels.cols) * size_t(ch);
    for (int y = 0; y < m_pixels.rows; ++y)
        std::memcpy(out.scanLine(y), m_pixels.ptr(y), rowBytes);
    const ImageDensity::Resolution resolution = ImageDensity::of(*this);
    // An inch is 0.0254 m, so 72 dpi becomes 2835 dots per metre. ImageDensity::of caps the value
    // at 1.0e6 dpi, about 39.4 million per metre, which fits an int.
    out.setDotsPerMeterX(int(std::lround(resolution.dpiX / 0.0254)));
    out.setDotsPerMeterY(int(std::lround(resolution.dpiY / 0.0254)));
    return out;
}

QString Image::description() const
{
    const QString size = QStringLiteral("size={%1, %2}").arg(number(m_size.width()), number(m_size.height()));
    if (!hasPixels())
        return QStringLiteral("<Image %1 no pixels>").arg(size);
    return QStringLiteral("<Image %1 pixels={%2, %3} channels=%4>")
        .arg(size)
        .arg(m_pixels.cols)
        .arg(m_pixels.rows)
        .arg(channels());
}

QSizeF Image::sizeReal() const
{
    if (!hasPixels())
        return m_size;
    return { double(m_pixels.cols), double(m_pixels.rows) };
}

// Shares the pixel buffer and drops the point size: 200 x 100 pixels at 100 x 50 points come back
// as 200 x 100 points.
std::optional<Image> Image::asCGImage() const
{
    if (!hasPixels())
        return std::nullopt;
    return Image(m_pixels);
}

std::optional<Image> Image::asCIImage() const { return asCGImage(); }

Image Image::fromCIImage(const Image& ciImage)
{
    // Without pixels the point size is all the image holds; rebuilding it from the empty Mat would
    // reset that to 0 x 0.
    if (!ciImage.hasPixels())
        return ciImage;
    return Image(ciImage.m_pixels);
}

std::optional<QByteArray> Image::PNGRepresentation() const { return ImageIO::encode(*this, ImageFileType::png, 1.0); }

std::optional<QByteArray> Image::PNGRepresentationV2() const { return PNGRepresentation(); }

void Image::savePngTo(const Url& url) const
{
    const std::optional<QByteArray> data = PNGRepresentation();
    if (!data)
        throw ImageExtensionError(ImageExtensionError::Case::unwrappingPNGRepresentationFailed);
    ImageIO::writeAtomically(*data, url);
}

void Image::savePngToV2(const Url& url) const
{
    const std::optional<QByteArray> data = PNGRepresentationV2();
    if (!data)
        throw ImageExtensionError(ImageExtensionError::Case::unwrappingPNGRepresentationFailed);
    ImageIO::writeAtomically(*data, url);
}

Image Image::rebuildImage(ImageFileType toType, double compressionFactor) const
{
    // This call stands outside the try block, so an exception from it reaches the caller; only a
    // decoding failure is swallowed.
    const std::optional<QByteArray> data = ImageIO::encode(*this, toType, compressionFactor);
    if (!data) {
        DiagnosticPrint::line(errorLine(*this,
            "rebuildImage(toType:compressionFactor:)",
            174,
            QStringLiteral(" No tiff rep found for image writing to ") + ImageFileTypes::name(toType)));
        return *this;
    }
    try {
        return ImageIO::decode(*data);
    } catch (const std::exception&) {
        return *this;
    }
}

Image Image::rebuildImage(const Url& toType, double compressionFactor) const
{
    return rebuildImage(ImageFileTypes::fromPathExtension(toType.pathExtension()), compressionFactor);
}

bool Image::writeImage(const Url& toURL, double compressionFactor) const
{
    const ImageFileType type = ImageFileTypes::fromPathExtension(toURL.pathExtension());
    const std::optional<QByteArray> data = ImageIO::encode(*this, type, compressionFactor);
    if (!data) {
        DiagnosticPrint::line(errorLine(*this,
            "writeImage(toURL:compressionFactor:)",
            185,
            QStringLiteral(" No tiff rep found for image writing to ") + toURL.absoluteString()));
        return false;
    }
    // Only an ImageError becomes a printed line and false; other exception types pass on to the
    // caller.
    try {
        ImageIO::writeAtomically(*data, toURL);
        return true;
    } catch (const ImageError& error) {
        DiagnosticPrint::line(
            errorLine(*this, "writeImage(toURL:compressionFactor:)", 192, QLatin1Char(' ') + error.message()));
        return false;
    }
}

std::optional<Image> Image::resize(QSizeF withSize) const
{
    const auto pixels = Resampling::roundedSize(withSize.width(), withSize.height(), ImageIO::maxPixelCount);
    if (!hasPixels() || !pixels)
        return std::nullopt;
    // The requested size is kept as the point size even where the pixels were rounded: 100.4
    // points across give 100 pixels but still report a width of 100.4.
    return Image(Resampling::resize(m_pixels, *pixels, Resampling::Filter::high), withSize);
}

std::optional<Image> Image::resizeBestSquare() const
{
    const QSizeF real = sizeReal();
    // The pixel side is passed on as points, so 400 x 300 pixels at 200 x 150 points become 300 x
    // 300 in both units.
    const double side = real.height() > real.width() ? real.width() : real.height();
    return resize(QSizeF(side, side));
}
