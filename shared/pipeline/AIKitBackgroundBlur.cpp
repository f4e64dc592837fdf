// SPDX-License-Identifier: GPL-3.0-or-later
// The model runner's background blur: the sharp subject blended over a
// blurred background through a saliency mask. Blends follow a mask blend of
// premultiplied colours: result = background + mask x (image - background).
#include "AIKit.h"

#include <cmath>

#include "foundation/image/Resampling.h"

namespace
{

float unit(uchar value) { return static_cast<float>(value) / 255.0F; }

// The mask's coverage at each pixel of the image: its luminance, 0..1, the
// mask scaled (Lanczos) to the image's size when it differs.
class Coverage final
{
public:
    Coverage(const cv::Mat& mask, cv::Size size)
        : m_mask(mask.size() == size ? mask : Resampling::resize(mask, size, Resampling::Filter::lanczos))
    {
    }

    float at(int y, int x) const
    {
        const uchar* p = m_mask.ptr<uchar>(y) + static_cast<ptrdiff_t>(x) * m_mask.channels();
        if (m_mask.channels() == 1)
            return unit(p[0]);
        return 0.299F * unit(p[0]) + 0.587F * unit(p[1]) + 0.114F * unit(p[2]);
    }

private:
    cv::Mat m_mask;
};

struct Pixel {
    float red = 0.0F;
    float green = 0.0F;
    float blue = 0.0F;
    float alpha = 1.0F;
};

Pixel pixelAt(const cv::Mat& pixels, int y, int x)
{
    const int channels = pixels.channels();
    const uchar* p = pixels.ptr<uchar>(y) + static_cast<ptrdiff_t>(x) * channels;
    if (channels == 1)
        return { unit(p[0]), unit(p[0]), unit(p[0]), 1.0F };
    return { unit(p[0]), unit(p[1]), unit(p[2]), channels == 4 ? unit(p[3]) : 1.0F };
}

uchar byte(float value) { return cv::saturate_cast<uchar>(value * 255.0F); }

// The image with the subject cut out: the source's colours, its alpha
// multiplied by the inverted mask.
cv::Mat backgroundLayer(const cv::Mat& source, const Coverage& coverage)
{
    cv::Mat layer(source.size(), CV_8UC4);
    for (int y = 0; y < source.rows; ++y) {
        auto* out = layer.ptr<cv::Vec4b>(y);
        for (int x = 0; x < source.cols; ++x) {
            const Pixel s = pixelAt(source, y, x);
            out[x] = { byte(s.red), byte(s.green), byte(s.blue), byte((1.0F - coverage.at(y, x)) * s.alpha) };
        }
    }
    return layer;
}

// The source blended over the blurred layer with the mask. An image without
// alpha gives RGB; one with alpha keeps its own alpha, so its transparent
// areas stay transparent.
cv::Mat blended(const cv::Mat& source, const cv::Mat& blurred, const Coverage& coverage)
{
    const bool keepsAlpha = source.channels() == 4;
    cv::Mat result(source.size(), keepsAlpha ? CV_8UC4 : CV_8UC3);
    for (int y = 0; y < source.rows; ++y) {
        uchar* out = result.ptr<uchar>(y);
        for (int x = 0; x < source.cols; ++x, out += result.channels()) {
            const Pixel s = pixelAt(source, y, x);
            const Pixel b = pixelAt(blurred, y, x);
            const float m = coverage.at(y, x);
            const float front = m * s.alpha;
            const float back = (1.0F - m) * b.alpha;
            const float alpha = front + back;
            const float scale = alpha > 0.0F ? 1.0F / alpha : 0.0F;
            out[0] = byte((front * s.red + back * b.red) * scale);
            out[1] = byte((front * s.green + back * b.green) * scale);
            out[2] = byte((front * s.blue + back * b.blue) * scale);
            if (keepsAlpha)
                out[3] = byte(s.alpha);
        }
    }
    return result;
}

} // namespace

Image AIKit::blurBackground(const Image& mask, const Image& image, double radius)
{
    if (!mask.hasPixels() || !image.hasPixels() || !std::isfinite(radius) || radius <= 0.0)
        return image;
    const Coverage coverage(mask.pixels(), image.pixels().size());
    const std::optional<Image> blurred
        = Image(backgroundLayer(image.pixels(), coverage)).blurredImageWithClippedEdges(radius);
    if (!blurred)
        return image;
    return Image(blended(image.pixels(), blurred->pixels(), coverage));
}
