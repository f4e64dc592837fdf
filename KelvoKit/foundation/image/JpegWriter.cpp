// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "foundation/image/Resampling.h"

namespace
{

// Compresses a pixel matrix with libjpeg and passes the bytes to a ByteSink in blocks of at most
// 64 KiB. write() checks the pixels and owns the memory, and encode() feeds libjpeg one row at a
// time. libjpeg calls back into the destination functions, which find the Encoder through
// client_data. A libjpeg error jumps from errorExit() back into encode(), while a refusing sink
// only sets sinkFailed, which is looked at once the image is finished.
constexpr std::size_t bufferBytes = std::size_t(64) * 1024;

// libjpeg's state with the destination and error handling this writer
// gives it. Plain data: the encoder leaves by longjmp on errors.
struct Encoder {
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    jpeg_destination_mgr destination {};
    std::jmp_buf failed {};
    const ByteSink* sink = nullptr;
    bool sinkFailed = false;
    std::array<JOCTET, bufferBytes> buffer {};
};

Encoder& encoderOf(j_compress_ptr info) { return *reinterpret_cast<Encoder*>(info->client_data); }

void initDestination(j_compress_ptr info)
{
    Encoder& encoder = encoderOf(info);
    info->dest->next_output_byte = encoder.buffer.data();
    info->dest->free_in_buffer = encoder.buffer.size();
}

// After the sink failed the rest is dropped; write() reports the failure.
void hand(Encoder& encoder, std::size_t bytes)
{
    if (!encoder.sinkFailed && bytes > 0)
        encoder.sinkFailed = !(*encoder.sink)(reinterpret_cast<const char*>(encoder.buffer.data()), bytes);
}

boolean emptyOutputBuffer(j_compress_ptr info)
{
    Encoder& encoder = encoderOf(info);
    // The whole buffer is handed over, whatever free_in_buffer says: libjpeg calls this only when
    // the buffer is full and does not keep that field current for the call.
    hand(encoder, encoder.buffer.size());
    initDestination(info);
    // TRUE even after the sink failed; FALSE would tell libjpeg to suspend output.
    return TRUE;
}

void termDestination(j_compress_ptr info)
{
    Encoder& encoder = encoderOf(info);
    // Only the used part is left to hand over: with 65,000 of 65,536 bytes free, that is 536
    // bytes.
    hand(encoder, encoder.buffer.size() - info->dest->free_in_buffer);
}

[[noreturn]] void errorExit(j_common_ptr info)
{
    // libjpeg requires error_exit not to return; the jump makes setjmp() in encode() return 1.
    std::longjmp(reinterpret_cast<Encoder*>(info->client_data)->failed, 1);
}

void quietly(j_common_ptr /*info*/, int /*level*/) { }

// Encodes rows to the sink; rows(y, out) fills row y as the encoder takes it.
// Holds no object with a destructor between setjmp and the end, so a
// longjmp out of libjpeg skips nothing.
bool encode(
    Encoder& encoder, const cv::Mat& pixels, int quality, const ImageDensity::Resolution* resolution, JSAMPLE* flatRow)
{
    jpeg_compress_struct& info = encoder.info;
    info.err = jpeg_std_error(&encoder.errors);
    encoder.errors.error_exit = errorExit;
    encoder.errors.emit_message = quietly;
    // jpeg_create_compress() clears the struct but keeps err and client_data. Both are set first
    // so that an error during creation can already reach errorExit().
    info.client_data = &encoder;
    if (setjmp(encoder.failed) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    encoder.destination.init_destination = initDestination;
    encoder.destination.empty_output_buffer = emptyOutputBuffer;
    encoder.destination.term_destination = termDestination;
    info.dest = &encoder.destination;
    info.image_width = static_cast<JDIMENSION>(pixels.cols);
    info.image_height = static_cast<JDIMENSION>(pixels.rows);
    const bool grey = pixels.channels() == 1;
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Needs in_color_space to be set, and resets the quality and density fields, so those come
    // after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 0, 100), TRUE);
    if (resolution != nullptr) {
        // The density fields hold 16 bits: 0.2 is stored as 1, 299.7 as 300 and 70,000 as 65,535.
        const auto density
            = [](double dpi) { return static_cast<UINT16>(std::clamp<long>(std::lround(dpi), 1, 65535)); };
        info.density_unit = 1; // dots per inch
        info.X_density = density(resolution->dpiX);
        info.Y_density = density(resolution->dpiY);
    }
    jpeg_start_compress(&info, TRUE);
    const bool rgba = pixels.channels() == 4;
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        if (rgba) {
            {
                // The temporary is gone before the next call into libjpeg.
                const cv::Mat flat = Resampling::flattenOverBlack(pixels.row(y));
                std::copy_n(flat.ptr<JSAMPLE>(0), static_cast<std::size_t>(pixels.cols) * 3, flatRow);
            }
            // flatRow belongs to write(), so a longjmp from this call leaves its owner intact.
            JSAMPROW row = flatRow;
            jpeg_write_scanlines(&info, &row, 1);
        } else {
            // libjpeg only reads the row, though its type is not const, so grey and RGB rows are
            // used in place.
            JSAMPROW row = const_cast<JSAMPLE*>(pixels.ptr<JSAMPLE>(y));
            jpeg_write_scanlines(&info, &row, 1);
        }
    }
    // Flushes the last bytes through termDestination(), so sinkFailed is final only after this
    // call.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return !encoder.sinkFailed;
}

} // namespace

namespace JpegWriter
{

bool write(const cv::Mat& pixels, int quality, std::optional<ImageDensity::Resolution> resolution, const ByteSink& sink)
{
    const int type = pixels.type();
    if (pixels.empty() || pixels.dims != 2 || (type != CV_8UC1 && type != CV_8UC3 && type != CV_8UC4))
        return false;
    if (pixels.cols > JPEG_MAX_DIMENSION || pixels.rows > JPEG_MAX_DIMENSION)
        return false;
    // On the heap because the Encoder contains the 64 KiB buffer.
    auto encoder = std::make_unique<Encoder>();
    encoder->sink = &sink;
    // Only RGBA needs the three-channel row; for other types it stays empty and is not used.
    std::vector<JSAMPLE> flatRow(type == CV_8UC4 ? static_cast<std::size_t>(pixels.cols) * 3 : 0);
    try {
        return encode(*encoder, pixels, quality, resolution ? &*resolution : nullptr, flatRow.data());
    } catch (...) {
        // A C++ exception, such as one from OpenCV, does not pass through the setjmp branch, so
        // libjpeg's memory is released here before it travels on.
        jpeg_destroy_compress(&encoder->info);
        throw;
    }
}

} // namespace JpegWriter
