// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpWriter.h"

#include <cmath>

namespace
{

// Writes a bitmap into one byte array: a 14-byte file header, an info header of 40 or 108 bytes,
// then the pixel rows. le16 and le32 append the header fields in little-endian order, so the
// sequence of calls in encode is the file layout and must not be rearranged.
void le16(QByteArray& out, quint32 v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void le32(QByteArray& out, quint32 v)
{
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

} // namespace

namespace BmpWriter
{

QByteArray encode(const cv::Mat& pixels, double dpiX, double dpiY)
{
    const bool alpha = pixels.channels() == 4;
    const int bytesPerPixel = alpha ? 4 : 3;
    const auto width = quint32(pixels.cols);
    const auto height = quint32(pixels.rows);
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 3 bytes make 15, and (15 + 3) & ~3
    // gives 16.
    const quint32 rowBytes = (width * quint32(bytesPerPixel) + 3U) & ~3U;
    const quint32 infoSize = alpha ? 108 : 40;
    const quint32 dataOffset = 14 + infoSize;
    const quint32 imageBytes = rowBytes * height;

    QByteArray out;
    out.reserve(qsizetype(dataOffset) + qsizetype(imageBytes));
    out.append("BM");
    le32(out, dataOffset + imageBytes);
    le32(out, 0);
    le32(out, dataOffset);

    le32(out, infoSize);
    le32(out, width);
    le32(out, height); // positive: rows bottom to top
    le16(out, 1);
    le16(out, quint32(bytesPerPixel * 8));
    le32(out, alpha ? 3 : 0); // bit fields for 32-bit, plain RGB otherwise
    le32(out, imageBytes);
    // The resolution is stored in pixels per metre: 96 dpi / 0.0254 rounds to 3780.
    le32(out, quint32(std::lround(dpiX / 0.0254)));
    le32(out, quint32(std::lround(dpiY / 0.0254)));
    le32(out, 0);
    le32(out, 0);
    // The masks, colour space and 48 filler bytes add 68 to the first 40, which makes the 108
    // announced in infoSize.
    if (alpha) {
        le32(out, 0x00FF0000); // red
        le32(out, 0x0000FF00); // green
        le32(out, 0x000000FF); // blue
        le32(out, 0xFF000000); // alpha
        le32(out, 0x73524742); // 'sRGB'
        out.append(QByteArray(48, '\0')); // end points and gamma, unused for sRGB
    }

    // One buffer serves every row; its padding bytes stay zero because the pixel loop never
    // reaches them.
    QByteArray row(qsizetype(rowBytes), '\0');
    for (int y = pixels.rows - 1; y >= 0; --y) {
        const uchar* src = pixels.ptr<uchar>(y);
        char* dst = row.data();
        for (int x = 0; x < pixels.cols; ++x) {
            if (pixels.channels() == 1) {
                dst[0] = dst[1] = dst[2] = char(src[x]);
            } else {
                const uchar* p = src + qsizetype(x) * pixels.channels();
                dst[0] = char(p[2]);
                dst[1] = char(p[1]);
                dst[2] = char(p[0]);
                if (alpha)
                    dst[3] = char(p[3]);
            }
            dst += bytesPerPixel;
        }
        out.append(row);
    }
    return out;
}

} // namespace BmpWriter
