// SPDX-License-Identifier: GPL-3.0-or-later
#include "GifCodec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "foundation/image/PaletteQuantizer.h"

namespace
{

// Records (extensions and frames) read before giving up on finding a frame.
constexpr int maxRecords = 100000;

// Decodes the first frame of a GIF and encodes pixels as a single-frame GIF with giflib, both in
// memory. decodeFirstFrame walks the records, keeps the transparent index from the extensions and
// lets readFrame paint the frame onto the logical screen; encode quantizes to a palette, then
// writes header, optional transparency extension, frame and trailer. readInput and writeOutput
// reach their buffer through UserData, so that buffer must outlive the giflib handle.
struct DecoderCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

struct EncoderCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

struct Input {
    const QByteArray* data = nullptr;
    qsizetype position = 0;
};

// A short read, or 0 at the end of the data, makes giflib report an error, which the decoder turns
// into no image.
int readInput(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* input = static_cast<Input*>(gif->UserData);
    const auto n = int(std::min<qsizetype>(length, input->data->size() - input->position));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, input->data->constData() + input->position, size_t(n));
    input->position += n;
    return n;
}

int writeOutput(GifFileType* gif, const GifByteType* bytes, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// Reads the frame's rows (de-interlaced) into the canvas.
bool readFrame(GifFileType* gif, int transparentIndex, cv::Mat& canvas)
{
    const GifImageDesc& desc = gif->Image;
    // The frame's own colour table takes precedence over the global one; with neither, indices
    // have no colour and reading fails.
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr)
        return false;
    std::vector<int> rowOrder;
    rowOrder.reserve(size_t(desc.Height));
    if (desc.Interlace) {
        // Interlaced rows arrive in four passes: at height 10 the order is 0, 8, then 4, then 2,
        // 6, then 1, 3, 5, 7, 9.
        const int starts[] = { 0, 4, 2, 1 };
        const int steps[] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = starts[pass]; y < desc.Height; y += steps[pass])
                rowOrder.push_back(y);
        }
    } else {
        for (int y = 0; y < desc.Height; ++y)
            rowOrder.push_back(y);
    }
    std::vector<GifPixelType> line(size_t(desc.Width));
    for (const int row : rowOrder) {
        // Lines come in sequence from the compressed stream, so a row outside the canvas must
        // still be read before it is skipped.
        if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK)
            return false;
        const int y = desc.Top + row;
        if (y < 0 || y >= canvas.rows)
            continue;
        auto* out = canvas.ptr<cv::Vec4b>(y);
        for (int i = 0; i < desc.Width; ++i) {
            const int x = desc.Left + i;
            const int index = line[size_t(i)];
            if (x >= canvas.cols || index == transparentIndex)
                continue;
            // An index past the colour table is painted opaque black instead of reading beyond
            // Colors.
            if (index < map->ColorCount) {
                const GifColorType& c = map->Colors[index];
                out[x] = cv::Vec4b(c.Red, c.Green, c.Blue, 255);
            } else {
                out[x] = cv::Vec4b(0, 0, 0, 255);
            }
        }
    }
    return true;
}

} // namespace

namespace GifCodec
{

std::optional<cv::Mat> decodeFirstFrame(const QByteArray& data, qint64 maxPixels)
{
    Input input { &data, 0 };
    int error = 0;
    const std::unique_ptr<GifFileType, DecoderCloser> gif(DGifOpen(&input, readInput, &error));
    // The 64-bit product matters: the pixel count of a 65535 x 65535 screen would overflow int.
    if (!gif || gif->SWidth <= 0 || gif->SHeight <= 0 || qint64(gif->SWidth) * gif->SHeight > maxPixels)
        return std::nullopt;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    for (int record = 0; record < maxRecords; ++record) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK)
            return std::nullopt;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK)
                return std::nullopt;
            GraphicsControlBlock gcb;
            // The first byte of block is its length, so it is checked before the control fields
            // are read. Without the transparency flag giflib yields NO_TRANSPARENT_COLOR, which
            // matches no index.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4
                && DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
                transparentIndex = gcb.TransparentColor;
            // The extension's remaining sub-blocks must be consumed before the next record type
            // can be read.
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK)
                    return std::nullopt;
            }
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) != GIF_OK)
                return std::nullopt;
            const GifImageDesc& desc = gif->Image;
            if (desc.Width <= 0 || desc.Height <= 0 || qint64(desc.Width) * desc.Height > maxPixels)
                return std::nullopt;
            // The canvas starts fully transparent and has the screen's size, so areas the frame
            // does not cover, and its transparent pixels, keep alpha 0.
            cv::Mat canvas(gif->SHeight, gif->SWidth, CV_8UC4, cv::Scalar::all(0));
            if (!readFrame(gif.get(), transparentIndex, canvas))
                return std::nullopt;
            std::vector<cv::Mat> planes;
            cv::split(canvas, planes);
            double minAlpha = 0.0;
            cv::minMaxLoc(planes[3], &minAlpha);
            // A single pixel below 255 keeps all four channels; otherwise the alpha plane is
            // dropped and RGB is returned.
            if (minAlpha < 255.0)
                return canvas;
            planes.pop_back();
            cv::Mat rgb;
            cv::merge(planes, rgb);
            return rgb;
        } else if (type == TERMINATE_RECORD_TYPE) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> encode(const cv::Mat& pixels)
{
    if (pixels.empty() || pixels.cols > 65535 || pixels.rows > 65535)
        return std::nullopt;
    const PaletteQuantizer::Result quantized = PaletteQuantizer::quantize(pixels);
    // giflib accepts only colour tables whose size is a power of two: 5 palette entries give 8,
    // with the last 3 black.
    int colourCount = 2;
    while (colourCount < int(quantized.palette.size()))
        colourCount *= 2;
    std::vector<GifColorType> colours(size_t(colourCount), GifColorType { 0, 0, 0 });
    for (size_t i = 0; i < quantized.palette.size(); ++i)
        colours[i] = GifColorType { quantized.palette[i][0], quantized.palette[i][1], quantized.palette[i][2] };
    const std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(colourCount, colours.data()));
    if (!map)
        return std::nullopt;

    // out is declared before gif so that it is still alive when an early return closes the
    // encoder, which can still write through writeOutput.
    QByteArray out;
    int error = 0;
    std::unique_ptr<GifFileType, EncoderCloser> gif(EGifOpen(&out, writeOutput, &error));
    if (!gif)
        return std::nullopt;
    const bool transparent = quantized.transparentIndex >= 0;
    // The version must be set before EGifPutScreenDesc, which writes it; the 89a form is needed
    // for the transparency extension.
    EGifSetGifVersion(gif.get(), transparent);
    if (EGifPutScreenDesc(gif.get(), pixels.cols, pixels.rows, GifBitSize(colourCount), 0, map.get()) != GIF_OK)
        return std::nullopt;
    if (transparent) {
        GraphicsControlBlock gcb {};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = quantized.transparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_OK)
            return std::nullopt;
    }
    if (EGifPutImageDesc(gif.get(), 0, 0, pixels.cols, pixels.rows, false, nullptr) != GIF_OK)
        return std::nullopt;
    std::vector<GifPixelType> line(size_t(pixels.cols));
    for (int y = 0; y < pixels.rows; ++y) {
        std::copy_n(quantized.indices.ptr<uchar>(y), pixels.cols, line.begin());
        if (EGifPutLine(gif.get(), line.data(), pixels.cols) != GIF_OK)
            return std::nullopt;
    }
    // Closing writes the trailer, so its result is checked here; release keeps the deleter from
    // closing the handle a second time.
    if (EGifCloseFile(gif.release(), &error) != GIF_OK)
        return std::nullopt;
    return out;
}

} // namespace GifCodec
