// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageDensity.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/image/Image.h"

namespace
{

// Derives an image's dots per inch from its pixel and point sizes and patches that value into
// finished PNG or JPEG bytes. PNG data gains a new chunk, which needs the checksum and big-endian
// helpers, while JPEG data has existing header bytes overwritten at the same length. Data without
// the expected header comes back as it was.
quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFU;
    for (const char b : bytes)
        c = table[(c ^ static_cast<quint8>(b)) & 0xFFU] ^ (c >> 8);
    return c ^ 0xFFFFFFFFU;
}

void appendBe32(QByteArray& out, quint32 v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

quint32 dotsPerMetre(double dpi) { return quint32(std::lround(dpi / 0.0254)); }

} // namespace

namespace ImageDensity
{

bool Resolution::isDefault() const { return std::abs(dpiX - 72.0) < 0.01 && std::abs(dpiY - 72.0) < 0.01; }

Resolution of(const Image& image)
{
    Resolution r;
    const QSizeF points = image.size();
    // The negated comparisons also catch NaN, which would pass a plain <= 0 test.
    if (!image.hasPixels() || !(points.width() > 0.0) || !(points.height() > 0.0))
        return r;
    const double x = image.pixels().cols * 72.0 / points.width();
    const double y = image.pixels().rows * 72.0 / points.height();
    // Both axes must be in range or both stay at 72. For example, 600 pixels over 144 points give
    // 600 x 72 / 144 = 300 dpi.
    if (std::isfinite(x) && std::isfinite(y) && x >= 1.0 && y >= 1.0 && x <= 1.0e6 && y <= 1.0e6) {
        r.dpiX = x;
        r.dpiY = y;
    }
    return r;
}

QByteArray withPngResolution(const QByteArray& png, Resolution resolution)
{
    // The IHDR chunk takes 4 bytes of length, 4 of type, 13 of data and 4 of checksum, so its type
    // sits at offset 12.
    constexpr qsizetype headerEnd = 8 + 25; // signature, then the IHDR chunk
    if (png.size() < headerEnd || png.mid(12, 4) != "IHDR")
        return png;
    QByteArray chunk("pHYs");
    appendBe32(chunk, dotsPerMetre(resolution.dpiX));
    appendBe32(chunk, dotsPerMetre(resolution.dpiY));
    chunk.append(char(1)); // unit: metre
    QByteArray out = png.left(headerEnd);
    // The length counts the data alone, 4 + 4 + 1 bytes, whereas the checksum below covers type
    // and data but not the length.
    appendBe32(out, 9);
    out.append(chunk);
    appendBe32(out, crc32(chunk));
    out.append(png.mid(headerEnd));
    return out;
}

QByteArray withJpegResolution(const QByteArray& jpeg, Resolution resolution)
{
    if (jpeg.size() < 18 || !jpeg.startsWith("\xff\xd8\xff\xe0") || jpeg.mid(6, 5) != QByteArrayView("JFIF\0", 5))
        return jpeg;
    // The JFIF fields hold 16 bits, so larger densities are clamped before the split into high and
    // low byte: 300 is stored as 0x01, 0x2C.
    const auto density = [](double dpi) { return quint16(std::clamp<long>(std::lround(dpi), 1, 65535)); };
    QByteArray out = jpeg;
    out[13] = char(1); // unit: dots per inch
    out[14] = char(density(resolution.dpiX) >> 8);
    out[15] = char(density(resolution.dpiX) & 0xFF);
    out[16] = char(density(resolution.dpiY) >> 8);
    out[17] = char(density(resolution.dpiY) & 0xFF);
    return out;
}

} // namespace ImageDensity
