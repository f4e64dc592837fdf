// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <webp/decode.h>

#include "foundation/image/Image.h"
#include "foundation/image/ImageError.h"
#include "foundation/image/ImageIO.h"
#include "foundation/url/Url.h"
#include "foundation/image/WebPWriter.h"
#include "support/ImageCompare.h"

// Checks WebP output from three sides: which file URLs count as WebP, whether encoded pixels come
// back nearly unchanged, and which inputs end in an ImageError. The tests share no state, and each
// builds its own small pictures. Encoded bytes are read both by libwebp's header parser and by
// ImageIO, so size and alpha are judged independently of the program's own decoder.
TEST(WebPWriter, NamesWebPByExtensionInAnyCase)
{
    const struct {
        const char* path;
        bool webp;
    } cases[] = {
        { "/tmp/result.webp", true },
        { "/tmp/Result.WebP", true },
        { "/tmp/result.webp.png", false },
        { "/tmp/webp", false },
        { "/tmp/result.png", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WebPWriter::isWebPURL(Url::fileURLWithPath(QString::fromLatin1(c.path), false)), c.webp);
    }
}

TEST(WebPWriter, PresetZeroQuality95Decodes)
{
    for (const int channels : { 3, 4 }) {
        SCOPED_TRACE(channels);
        const cv::Mat pixels = TestImages::gradient(37, 23, channels);
        const QByteArray data = WebPWriter::webpData(Image(pixels), 0, 95.0F);
        WebPBitstreamFeatures features;
        // ASSERT rather than EXPECT, because features holds nothing worth comparing unless libwebp
        // accepted the header.
        ASSERT_EQ(WebPGetFeatures(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()), &features),
            VP8_STATUS_OK);
        EXPECT_EQ(features.width, 37);
        EXPECT_EQ(features.height, 23);
        EXPECT_EQ(features.has_alpha != 0, channels == 4);
        // Lossy coding changes pixels even at quality 95, so the check bounds the mean difference
        // instead of asking for equality.
        EXPECT_LE(meanAbsoluteDifference(ImageIO::decode(data).pixels(), pixels), 5.0);
    }
}

TEST(WebPWriter, RefusesWhatItCannotWrite)
{
    // A picture that can be written, so the two rows with presets 6 and -1 can fail only for their
    // preset.
    const Image image(TestImages::gradient(8, 8, 3));
    const struct {
        Image image;
        int preset;
        const char* message;
    } cases[] = {
        { image, 6, "The WebP preset 6 is unknown." },
        { image, -1, "The WebP preset -1 is unknown." },
        { Image::withSize(QSizeF(8, 8)), 0, "The image couldn’t be saved as WebP: it has no pixels." },
        { Image(cv::Mat(1, 16384, CV_8UC3, cv::Scalar::all(0))),
            0,
            "The image couldn’t be saved as WebP: it is too large (at most 16383 pixels a side)." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            WebPWriter::webpData(c.image, c.preset, 95.0F);
            // Reached only when webpData returns normally; without it a missing refusal would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ImageError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
    }
    // Every preset libwebp knows gives data.
    for (int preset = 0; preset <= 5; ++preset)
        EXPECT_FALSE(WebPWriter::webpData(image, preset, 50.0F).isEmpty()) << preset;
}
