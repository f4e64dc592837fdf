// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>

#include <avif/avif.h>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "foundation/image/AVIFCoder.h"
#include "foundation/image/Image.h"
#include "foundation/image/ImageIO.h"
#include "support/ImageCompare.h"

namespace
{

// Checks the encoder from three sides: the settings derived from a quality, the header of the
// encoded bytes and the pixels after decoding. Encoded bytes go either to inspect, which parses
// them with libavif directly, or to ImageIO::decode, whose pixels are compared with the source.
// The deleter lets a unique_ptr own the C decoder, so inspect needs no clean-up call of its own.
struct DecoderDeleter {
    void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};

// What the container and the first image say about the encoding.
struct Encoded {
    uint32_t depth = 0;
    avifPixelFormat yuvFormat = AVIF_PIXEL_FORMAT_NONE;
    bool alpha = false;
};

Encoded inspect(const QByteArray& data)
{
    const std::unique_ptr<avifDecoder, DecoderDeleter> decoder(avifDecoderCreate());
    // libavif reads from this memory without copying it, so data has to stay alive until the last
    // decoder call.
    EXPECT_EQ(
        avifDecoderSetIOMemory(decoder.get(), reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())),
        AVIF_RESULT_OK);
    EXPECT_EQ(avifDecoderParse(decoder.get()), AVIF_RESULT_OK);
    EXPECT_EQ(avifDecoderNextImage(decoder.get()), AVIF_RESULT_OK);
    // The image belongs to the decoder, so plain values are copied out before the decoder is
    // destroyed on return.
    return { decoder->image->depth, decoder->image->yuvFormat, decoder->alphaPresent == AVIF_TRUE };
}

} // namespace

TEST(AVIFCoder, QualityMapsToOneQuantizerForMinimumAndMaximum)
{
    // The expected figures fit (1 - quality) * 63 rounded up: 0.6 gives 25.2, so 26, and 0.01
    // gives 62.37, so 63. Qualities outside 0 to 1 count as the nearer end.
    const struct {
        double quality;
        int quantizer;
    } cases[] = { { 1.0, 0 }, { 0.6, 26 }, { 0.5, 32 }, { 0.01, 63 }, { 0.0, 63 }, { 1.7, 0 }, { -1.0, 63 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        const AVIFCoder::EncoderSettings settings = AVIFCoder::encoderSettings(c.quality);
        EXPECT_EQ(settings.minQuantizer, c.quantizer);
        EXPECT_EQ(settings.maxQuantizer, c.quantizer);
        // Alpha stays lossless at every quality in the table; the quality acts on the colour
        // quantizers alone.
        EXPECT_EQ(settings.minQuantizerAlpha, AVIF_QUANTIZER_LOSSLESS);
        EXPECT_EQ(settings.maxQuantizerAlpha, AVIF_QUANTIZER_LOSSLESS);
        EXPECT_EQ(settings.maxThreads, 2);
        EXPECT_EQ(settings.speed, AVIF_SPEED_DEFAULT);
        EXPECT_EQ(settings.tileRowsLog2, 0);
        EXPECT_EQ(settings.tileColsLog2, 0);
        EXPECT_EQ(settings.depth, 8);
    }
    // Debian's libavif carries rav1e; the encoder must be the one asked for.
    EXPECT_EQ(AVIFCoder::encoderSettings(0.6).codec, QStringLiteral("rav1e"));
}

TEST(AVIFCoder, WritesEightBit444WithLosslessAlpha)
{
    const cv::Mat pixels = TestImages::gradient(40, 30, 4);
    const std::optional<QByteArray> data = AVIFCoder::encodedData(Image(pixels), { 0.6 });
    ASSERT_TRUE(data.has_value());
    const Encoded encoded = inspect(*data);
    EXPECT_EQ(encoded.depth, 8U);
    EXPECT_EQ(encoded.yuvFormat, AVIF_PIXEL_FORMAT_YUV444);
    EXPECT_TRUE(encoded.alpha);

    const Image read = ImageIO::decode(*data);
    cv::Mat readAlpha;
    cv::Mat sourceAlpha;
    cv::extractChannel(read.pixels(), readAlpha, 3);
    cv::extractChannel(pixels, sourceAlpha, 3);
    // Alpha has to come back exactly, although the colour beside it was encoded at 0.6.
    EXPECT_TRUE(imagesMatch(readAlpha, sourceAlpha, 0));

    // Three channels carry no alpha, so the file must not claim any.
    const Encoded opaque = inspect(*AVIFCoder::encodedData(Image(TestImages::gradient(40, 30, 3)), {}));
    EXPECT_EQ(opaque.yuvFormat, AVIF_PIXEL_FORMAT_YUV444);
    EXPECT_FALSE(opaque.alpha);
}

TEST(AVIFCoder, QuantizerDecidesFidelityAndSize)
{
    const cv::Mat pixels = TestImages::noise(32, 32, 3);
    const QByteArray best = *AVIFCoder::encodedData(Image(pixels), { 1.0 });
    const QByteArray worst = *AVIFCoder::encodedData(Image(pixels), { 0.0 });
    const double bestError = meanAbsoluteDifference(ImageIO::decode(best).pixels(), pixels);
    const double worstError = meanAbsoluteDifference(ImageIO::decode(worst).pixels(), pixels);
    EXPECT_LT(bestError, 2.0); // quantizer 0: only the colour conversion's rounding
    // The bound is relative: if the best error were 0.5, the worst would have to exceed 2.0.
    EXPECT_GT(worstError, 4.0 * bestError);
    EXPECT_LT(worst.size(), best.size());
}

TEST(AVIFCoder, GreyAndEmptyImages)
{
    const cv::Mat grey = TestImages::gradient(16, 8, 1);
    const Image read = ImageIO::decode(*AVIFCoder::encodedData(Image(grey), { 1.0 }));
    cv::Mat expected;
    // A one-channel image decodes to three channels, so the source is expanded before the
    // comparison.
    cv::cvtColor(grey, expected, cv::COLOR_GRAY2RGB);
    EXPECT_TRUE(imagesMatch(read.pixels(), expected, 2));
    // An image that has a size but no pixels yields no data at all, not an empty array.
    EXPECT_FALSE(AVIFCoder::encodedData(Image::withSize(QSizeF(4, 4)), {}).has_value());
}
