// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/image/TiffProbe.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <tiffio.h>

namespace
{

// The largest block libtiff may take for the directory's own arrays.
constexpr tmsize_t maxDirectoryAllocation = tmsize_t(64) << 20;

// The state behind libtiff's client handle: the callbacks below take the place of file calls, and
// reading and seeking move position. The array is borrowed and must outlive the TIFF handle.
struct Memory {
    const QByteArray* data = nullptr;
    toff_t position = 0;
};

tmsize_t readMemory(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* memory = static_cast<Memory*>(handle);
    const auto total = toff_t(memory->data->size());
    // Returning 0 tells libtiff that the data has ended; the test also keeps the unsigned
    // subtraction below from wrapping.
    if (size <= 0 || memory->position >= total)
        return 0;
    // A read across the end is cut short: with 10 bytes, position 8 and a request for 4, it copies
    // 2.
    const auto n = tmsize_t(std::min<toff_t>(toff_t(size), total - memory->position));
    std::memcpy(buffer, memory->data->constData() + memory->position, size_t(n));
    memory->position += toff_t(n);
    return n;
}

tmsize_t writeNothing(thandle_t, void*, tmsize_t) { return 0; }

toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto* memory = static_cast<Memory*>(handle);
    const auto total = toff_t(memory->data->size());
    // SEEK_SET keeps this origin of 0.
    toff_t origin = 0;
    if (whence == SEEK_CUR) {
        origin = memory->position;
    } else if (whence == SEEK_END) {
        origin = total;
    }
    // Offsets are unsigned; a step back wraps around and is kept as libtiff
    // computed it, but never past the end of the data.
    const toff_t target = origin + offset;
    // With position 8 of 10, a step of -3 wraps to 5 and passes, while a step of -9 wraps to a
    // huge value and fails with position unchanged. A target equal to the total is allowed; the
    // next read then returns 0.
    if (target > total)
        return toff_t(-1);
    memory->position = target;
    return target;
}

int closeNothing(thandle_t) { return 0; }

toff_t sizeOfMemory(thandle_t handle) { return toff_t(static_cast<Memory*>(handle)->data->size()); }

// Zero means that no mapping is available, so libtiff goes through readMemory; the "m" in the open
// mode also turns mapping off.
int mapNothing(thandle_t, void**, toff_t*) { return 0; }

void unmapNothing(thandle_t, void*, toff_t) { }

// A non-zero result marks the message as handled, which keeps libtiff from passing it on to its
// global handler.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

} // namespace

namespace TiffProbe
{

std::optional<Layout> read(const QByteArray& data)
{
    const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options)
        return std::nullopt;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), maxDirectoryAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet, nullptr);
    Memory memory { &data, 0 };
    // Declared after memory and options, so it is closed before either goes away; libtiff may
    // still use the handle while closing.
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("image",
        "rm",
        &memory,
        readMemory,
        writeNothing,
        seekMemory,
        closeNothing,
        sizeOfMemory,
        mapNothing,
        unmapNothing,
        options.get()));
    if (!tiff)
        return std::nullopt;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 1;
    uint16_t bits = 1;
    // Both sizes are required tags. The upper limit keeps the casts to int for QSize from turning
    // negative.
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1
        || TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || width == 0 || height == 0
        || width > 0x7fffffffU || height > 0x7fffffffU)
        return std::nullopt;
    // The defaulted getters fill in the TIFF default when a tag is absent, so a file without these
    // two tags reads as one sample of one bit.
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    return Layout { QSize(int(width), int(height)), int(samples), int(bits) };
}

} // namespace TiffProbe
