// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPWriter.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>
#include <webp/encode.h>

#include "foundation/image/Image.h"
#include "foundation/image/ImageError.h"
#include "foundation/url/Url.h"

namespace
{

// Releases a picture's buffers and the encoder's output when they go out of scope.
class EncodeState final
{
public:
    // Both structures are initialised at once, so the destructor can release them at whatever
    // point webpData throws.
    EncodeState()
    {
        WebPPictureInit(&m_picture);
        WebPMemoryWriterInit(&m_writer);
    }
    // A copy would make two destructors free the same buffers.
    EncodeState(const EncodeState&) = delete;
    EncodeState& operator=(const EncodeState&) = delete;
    ~EncodeState()
    {
        WebPPictureFree(&m_picture);
        WebPMemoryWriterClear(&m_writer);
    }

    WebPPicture& picture() { return m_picture; }
    WebPMemoryWriter& writer() { return m_writer; }

private:
    WebPPicture m_picture {};
    WebPMemoryWriter m_writer {};
};

// Related encoder codes share one text; a code without its own text is reported by number.
QString encodingErrorText(WebPEncodingError error)
{
    switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
        return QStringLiteral("The image couldn’t be saved as WebP: there is not enough memory.");
    case VP8_ENC_ERROR_BAD_DIMENSION:
        return QStringLiteral("The image couldn’t be saved as WebP: it is too large (at most 16383 pixels a side).");
    case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
    case VP8_ENC_ERROR_PARTITION_OVERFLOW:
    case VP8_ENC_ERROR_FILE_TOO_BIG:
        return QStringLiteral("The image couldn’t be saved as WebP: the result would be too large.");
    default:
        break;
    }
    return QStringLiteral("The image couldn’t be saved as WebP (encoder error %1).").arg(int(error));
}

} // namespace

bool WebPWriter::isWebPURL(const Url& url) { return url.pathExtension().toLower() == QLatin1String("webp"); }

QByteArray WebPWriter::webpData(const Image& image, int preset, float quality)
{
    // The range is checked on the plain int, before the cast to WebPPreset below.
    if (preset < WEBP_PRESET_DEFAULT || preset > WEBP_PRESET_TEXT)
        throw ImageError(QStringLiteral("The WebP preset %1 is unknown.").arg(preset));
    if (!image.hasPixels())
        throw ImageError(QStringLiteral("The image couldn’t be saved as WebP: it has no pixels."));
    WebPConfig config;
    // NaN would pass through clamp unchanged, so non-finite values are replaced first: -5 becomes
    // 0, 250 becomes 100, and NaN or either infinity becomes 100.
    const float q = std::isfinite(quality) ? std::clamp(quality, 0.0F, 100.0F) : 100.0F;
    // WebPConfigPreset also fills in the config, which is uninitialised until here; both calls
    // return 0 on failure.
    if (WebPConfigPreset(&config, static_cast<WebPPreset>(preset), q) == 0 || WebPValidateConfig(&config) == 0)
        throw ImageError(QStringLiteral("The image couldn’t be saved as WebP: the encoder settings were refused."));

    cv::Mat pixels = image.pixels();
    // Going from one channel to three makes cvtColor allocate a new buffer, so pixels shared with
    // the image are not overwritten.
    if (pixels.channels() == 1)
        cv::cvtColor(pixels, pixels, cv::COLOR_GRAY2RGB);
    // Tested before the import, so an oversized image fails before libwebp makes its own copy of
    // the pixels.
    if (pixels.cols > WEBP_MAX_DIMENSION || pixels.rows > WEBP_MAX_DIMENSION)
        throw ImageError(encodingErrorText(VP8_ENC_ERROR_BAD_DIMENSION));
    EncodeState state;
    WebPPicture& picture = state.picture();
    // Must be set before the import, which reads it to choose between ARGB and YUV storage; ARGB
    // keeps the colour at full resolution until encoding.
    picture.use_argb = 1;
    picture.width = pixels.cols;
    picture.height = pixels.rows;
    // The byte distance between row starts includes any padding, so a matrix that is a view into a
    // wider one is imported correctly.
    const int stride = int(pixels.step[0]);
    const int imported = pixels.channels() == 4 ? WebPPictureImportRGBA(&picture, pixels.data, stride)
                                                : WebPPictureImportRGB(&picture, pixels.data, stride);
    if (imported == 0)
        throw ImageError(encodingErrorText(picture.error_code));
    // The encoder hands over its output in pieces, and WebPMemoryWrite appends them to the writer
    // found through custom_ptr.
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &state.writer();
    if (WebPEncode(&config, &picture) == 0)
        throw ImageError(encodingErrorText(picture.error_code));
    // This constructor copies the bytes, which is needed because state frees the encoder's buffer
    // on return.
    return QByteArray(reinterpret_cast<const char*>(state.writer().mem), qsizetype(state.writer().size));
}
