// SPDX-License-Identifier: GPL-3.0-or-later
// Image reading, every format: the header reader and the decoders behind
// ImageIO. Refusals are ImageError; a decoded image keeps to the limits.
#include <cstdint>
#include <cstdlib>

#include <QBuffer>
#include <QByteArray>

#include "foundation/image/Image.h"
#include "foundation/image/ImageError.h"
#include "foundation/image/ImageHeader.h"
#include "foundation/image/ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    const std::optional<ImageHeader> header = ImageHeader::read(device);
    if (header && (header->pixelSize.width() < 1 || header->pixelSize.height() < 1))
        std::abort();
    try {
        const Image image = ImageIO::decode(bytes);
        const cv::Mat& pixels = image.pixels();
        if (!header || static_cast<qint64>(pixels.total()) > ImageIO::maxPixelCount
            || ImageIO::decodedByteCount(*header) > ImageIO::maxDecodedBytes || pixels.depth() != CV_8U)
            std::abort();
    } catch (const ImageError&) {
    }
    return 0;
}
