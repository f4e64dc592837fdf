// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

#include <opencv2/core/utility.hpp>

namespace
{

// A band's uncompressed rows (a filter byte and the row) stay near this size.
constexpr std::size_t bandBytes = std::size_t(1) << 20;

void appendBe32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A chunk: length, type, data, CRC of type and data.
bool writeChunk(const ByteSink& sink, const char* type, const std::string& data)
{
    std::string head;
    appendBe32(head, static_cast<std::uint32_t>(data.size()));
    head.append(type, 4);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data.data()), data.size());
    std::string tail;
    appendBe32(tail, static_cast<std::uint32_t>(crc));
    return sink(head.data(), head.size()) && (data.empty() || sink(data.data(), data.size()))
        && sink(tail.data(), tail.size());
}

// One band of rows, filtered and compressed as a raw deflate stream that
// ends on a byte boundary (a sync flush), or finishes the stream when it is
// the last band. Bands compressed on their own join into one stream.
struct Band {
    int firstRow = 0;
    int rows = 0;
    bool last = false;
    std::string compressed;
    uLong adler = 1;
    std::size_t rawBytes = 0;
    bool failed = false;
};

void compressBand(const cv::Mat& pixels, Band& band)
{
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.cols) * static_cast<std::size_t>(pixels.channels());
    const std::size_t bpp = static_cast<std::size_t>(pixels.channels());
    std::vector<unsigned char> raw((rowBytes + 1) * static_cast<std::size_t>(band.rows));
    for (int r = 0; r < band.rows; ++r) {
        const unsigned char* row = pixels.ptr<unsigned char>(band.firstRow + r);
        unsigned char* out = raw.data() + static_cast<std::size_t>(r) * (rowBytes + 1);
        out[0] = 1; // Sub: each byte less the byte of the pixel to its left
        std::copy_n(row, std::min(bpp, rowBytes), out + 1);
        for (std::size_t i = bpp; i < rowBytes; ++i)
            out[1 + i] = static_cast<unsigned char>(row[i] - row[i - bpp]);
    }
    band.rawBytes = raw.size();
    band.adler = adler32_z(1L, raw.data(), raw.size());

    z_stream stream {};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE) != Z_OK) {
        band.failed = true;
        return;
    }
    band.compressed.resize(deflateBound(&stream, static_cast<uLong>(raw.size())) + 16);
    stream.next_in = raw.data();
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = reinterpret_cast<Bytef*>(band.compressed.data());
    stream.avail_out = static_cast<uInt>(band.compressed.size());
    const int status = deflate(&stream, band.last ? Z_FINISH : Z_SYNC_FLUSH);
    band.failed = band.last ? status != Z_STREAM_END : (status != Z_OK || stream.avail_in != 0);
    band.compressed.resize(stream.total_out);
    deflateEnd(&stream);
}

} // namespace

namespace PngWriter
{

bool write(const cv::Mat& pixels, std::optional<ImageDensity::Resolution> resolution, const ByteSink& sink)
{
    const int type = pixels.type();
    if (pixels.empty() || pixels.dims != 2 || (type != CV_8UC1 && type != CV_8UC3 && type != CV_8UC4))
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.cols) * static_cast<std::size_t>(pixels.channels());
    // A band's raw data must fit one deflate call.
    if (rowBytes + 1 > std::size_t(1) << 30)
        return false;

    static constexpr char signature[] = "\x89PNG\r\n\x1a\n";
    if (!sink(signature, 8))
        return false;
    std::string header;
    appendBe32(header, static_cast<std::uint32_t>(pixels.cols));
    appendBe32(header, static_cast<std::uint32_t>(pixels.rows));
    header.push_back(8); // bits per channel
    header.push_back(static_cast<char>(type == CV_8UC1 ? 0 : type == CV_8UC3 ? 2 : 6));
    header.append(3, '\0'); // deflate, adaptive filtering, no interlace
    if (!writeChunk(sink, "IHDR", header))
        return false;
    if (resolution) {
        const auto perMetre = [](double dpi) { return static_cast<std::uint32_t>(std::lround(dpi / 0.0254)); };
        std::string density;
        appendBe32(density, perMetre(resolution->dpiX));
        appendBe32(density, perMetre(resolution->dpiY));
        density.push_back(1); // unit: metre
        if (!writeChunk(sink, "pHYs", density))
            return false;
    }

    const int bandRows = static_cast<int>(std::max<std::size_t>(1, bandBytes / (rowBytes + 1)));
    const int bandCount = (pixels.rows + bandRows - 1) / bandRows;
    // Bands are compressed a batch at a time and written in order, so the
    // memory held stays a few bands per thread.
    const int batch = std::max(1, cv::getNumThreads()) * 2;
    uLong adler = 1;
    bool first = true;
    for (int start = 0; start < bandCount; start += batch) {
        std::vector<Band> bands(static_cast<std::size_t>(std::min(batch, bandCount - start)));
        for (std::size_t i = 0; i < bands.size(); ++i) {
            Band& band = bands[i];
            band.firstRow = (start + static_cast<int>(i)) * bandRows;
            band.rows = std::min(bandRows, pixels.rows - band.firstRow);
            band.last = start + static_cast<int>(i) == bandCount - 1;
        }
        cv::parallel_for_(cv::Range(0, static_cast<int>(bands.size())), [&](const cv::Range& range) {
            for (int i = range.start; i < range.end; ++i)
                compressBand(pixels, bands[static_cast<std::size_t>(i)]);
        });
        for (Band& band : bands) {
            if (band.failed)
                return false;
            std::string data;
            if (first) {
                data = "\x78\x01"; // zlib header: deflate, 32 KiB window, fastest
                first = false;
            }
            data += band.compressed;
            adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawBytes));
            if (band.last)
                appendBe32(data, static_cast<std::uint32_t>(adler));
            band.compressed = std::string();
            if (!writeChunk(sink, "IDAT", data))
                return false;
        }
    }
    return writeChunk(sink, "IEND", {});
}

} // namespace PngWriter
