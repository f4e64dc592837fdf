// SPDX-License-Identifier: GPL-3.0-or-later
#include "AVIFCoder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <avif/avif.h>
#include <opencv2/imgproc.hpp>

#include "foundation/image/Image.h"

namespace
{

// Converts between pixels and AVIF data through libavif. Encoding derives its settings from the
// quality, converts RGB to YUV and runs the encoder; decoding parses the header, checks the size,
// decodes one image, converts it back to RGB and applies the stored orientation. The deleters and
// OutputData tie libavif's objects to scope, so an early return releases what has been created so
// far.
struct EncoderDeleter {
    void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};

struct DecoderDeleter {
    void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};

struct ImageDeleter {
    void operator()(avifImage* image) const { avifImageDestroy(image); }
};

// Frees the encoder's output when it goes out of scope.
class OutputData final
{
public:
    OutputData() = default;
    OutputData(const OutputData&) = delete;
    OutputData& operator=(const OutputData&) = delete;
    ~OutputData() { avifRWDataFree(&m_data); }

    avifRWData* get() { return &m_data; }

private:
    avifRWData m_data = AVIF_DATA_EMPTY;
};

// avifCodecName returns null when rav1e is not built in or cannot encode, and AUTO then leaves the
// choice to libavif.
avifCodecChoice encoderChoice()
{
    return avifCodecName(AVIF_CODEC_CHOICE_RAV1E, AVIF_CODEC_FLAG_CAN_ENCODE) != nullptr ? AVIF_CODEC_CHOICE_RAV1E
                                                                                         : AVIF_CODEC_CHOICE_AUTO;
}

} // namespace

AVIFCoder::EncoderSettings AVIFCoder::encoderSettings(double encodeCompressionQuality)
{
    // clamp would pass NaN through to the integer conversion, so a non-finite quality is taken as
    // 1.0, the best.
    const double quality
        = std::isfinite(encodeCompressionQuality) ? std::clamp(encodeCompressionQuality, 0.0, 1.0) : 1.0;
    // The scale is inverted, 0 being the best quantizer and 63 the worst: quality 1.0 gives 0, 0.8
    // gives 63 - trunc(50.4) = 13, and 0.0 gives 63.
    const int quantizer = AVIF_QUANTIZER_WORST_QUALITY - int(std::trunc(quality * AVIF_QUANTIZER_WORST_QUALITY));
    EncoderSettings settings;
    const char* name = avifCodecName(encoderChoice(), AVIF_CODEC_FLAG_CAN_ENCODE);
    settings.codec = name != nullptr ? QString::fromLatin1(name) : QString();
    settings.maxThreads = 2;
    settings.minQuantizer = quantizer;
    settings.maxQuantizer = quantizer;
    settings.minQuantizerAlpha = AVIF_QUANTIZER_LOSSLESS;
    settings.maxQuantizerAlpha = AVIF_QUANTIZER_LOSSLESS;
    settings.speed = AVIF_SPEED_DEFAULT;
    settings.tileRowsLog2 = 0;
    settings.tileColsLog2 = 0;
    settings.depth = 8;
    return settings;
}

std::optional<QByteArray> AVIFCoder::encodedData(const Image& image, const Options& options)
{
    if (!image.hasPixels())
        return std::nullopt;
    cv::Mat pixels = image.pixels();
    // cvtColor allocates a three-channel buffer for this local header, so the image's own grey
    // pixels stay as they are.
    if (pixels.channels() == 1)
        cv::cvtColor(pixels, pixels, cv::COLOR_GRAY2RGB);
    if (!pixels.isContinuous())
        pixels = pixels.clone();
    const EncoderSettings settings = encoderSettings(options.encodeCompressionQuality);

    const std::unique_ptr<avifImage, ImageDeleter> avif(avifImageCreate(
        uint32_t(pixels.cols), uint32_t(pixels.rows), uint32_t(settings.depth), AVIF_PIXEL_FORMAT_YUV444));
    if (!avif)
        return std::nullopt;
    // The matrix and range steer the conversion as well as describing the file, so they must be
    // set before avifImageRGBToYUV.
    avif->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
    avif->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
    avif->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_BT601;
    avif->yuvRange = AVIF_RANGE_FULL;

    avifRGBImage rgb;
    // The defaults take the size from the image but choose their own depth and format, so the
    // fields below must be set afterwards.
    avifRGBImageSetDefaults(&rgb, avif.get());
    rgb.depth = 8;
    rgb.format = pixels.channels() == 4 ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    rgb.pixels = pixels.data;
    rgb.rowBytes = uint32_t(pixels.step[0]);
    if (avifImageRGBToYUV(avif.get(), &rgb) != AVIF_RESULT_OK)
        return std::nullopt;

    const std::unique_ptr<avifEncoder, EncoderDeleter> encoder(avifEncoderCreate());
    if (!encoder)
        return std::nullopt;
    encoder->codecChoice = encoderChoice();
    encoder->maxThreads = settings.maxThreads;
    encoder->minQuantizer = settings.minQuantizer;
    encoder->maxQuantizer = settings.maxQuantizer;
    encoder->minQuantizerAlpha = settings.minQuantizerAlpha;
    encoder->maxQuantizerAlpha = settings.maxQuantizerAlpha;
    encoder->speed = settings.speed;
    encoder->tileRowsLog2 = settings.tileRowsLog2;
    encoder->tileColsLog2 = settings.tileColsLog2;
    OutputData output;
    if (avifEncoderWrite(encoder.get(), avif.get(), output.get()) != AVIF_RESULT_OK || output.get()->size == 0)
        return std::nullopt;
    // QByteArray copies the bytes here, which it must, because output frees its buffer on return.
    return QByteArray(reinterpret_cast<const char*>(output.get()->data), qsizetype(output.get()->size));
}

std::optional<cv::Mat> AVIFCoder::decode(const QByteArray& data, qint64 maxPixels)
{
    const std::unique_ptr<avifDecoder, DecoderDeleter> decoder(avifDecoderCreate());
    if (!decoder)
        return std::nullopt;
    // The clamp keeps the limit within what libavif accepts and fits it into 32 bits; the exact
    // maxPixels is compared after parsing.
    decoder->imageSizeLimit = uint32_t(std::clamp<qint64>(maxPixels, 1, AVIF_DEFAULT_IMAGE_SIZE_LIMIT));
    decoder->strictFlags = AVIF_STRICT_DISABLED;
    decoder->ignoreXMP = AVIF_TRUE;
    // The decoder reads from data without copying it, so the array must stay alive and unchanged
    // until decoding ends.
    if (avifDecoderSetIOMemory(decoder.get(), reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()))
            != AVIF_RESULT_OK
        || avifDecoderParse(decoder.get()) != AVIF_RESULT_OK)
        return std::nullopt;
    const avifImage* image = decoder->image;
    // Parsing already gives the dimensions, so an oversized image is refused before
    // avifDecoderNextImage decodes its pixels.
    if (qint64(image->width) * image->height > maxPixels || avifDecoderNextImage(decoder.get()) != AVIF_RESULT_OK)
        return std::nullopt;
    image = decoder->image;
    const bool alpha = image->alphaPlane != nullptr;
    cv::Mat pixels(int(image->height), int(image->width), alpha ? CV_8UC4 : CV_8UC3);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.depth = 8;
    rgb.format = alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    rgb.pixels = pixels.data;
    rgb.rowBytes = uint32_t(pixels.step[0]);
    if (avifImageYUVToRGB(image, &rgb) != AVIF_RESULT_OK)
        return std::nullopt;
    // The angle counts quarter turns counter-clockwise, so 3 equals one clockwise turn. The format
    // applies rotation before mirroring, and swapping the two would change the result of a quarter
    // turn.
    if ((image->transformFlags & AVIF_TRANSFORM_IROT) != 0) {
        switch (image->irot.angle % 4) {
        case 1:
            cv::rotate(pixels, pixels, cv::ROTATE_90_COUNTERCLOCKWISE);
            break;
        case 2:
            cv::rotate(pixels, pixels, cv::ROTATE_180);
            break;
        case 3:
            cv::rotate(pixels, pixels, cv::ROTATE_90_CLOCKWISE);
            break;
        default:
            break;
        }
    }
    if ((image->transformFlags & AVIF_TRANSFORM_IMIR) != 0)
        cv::flip(pixels, pixels, image->imir.mode == 0 ? 0 : 1);
    return pixels;
}
