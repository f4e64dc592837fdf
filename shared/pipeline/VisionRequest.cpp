// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/VisionRequest.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "inference/InferenceEngine.h"
#include "foundation/image/Resampling.h"
#include "pipeline/TiledInference.h"

namespace
{

// The colours of 8-bit grey, RGB or RGBA pixels as RGB.
cv::Mat colours(const cv::Mat& pixels)
{
    // Three-channel pixels come back as the same cv::Mat header, sharing their data with the
    // caller's, so the result must only be read.
    if (pixels.channels() == 3)
        return pixels;
    cv::Mat rgb(pixels.size(), CV_8UC3);
    if (pixels.channels() == 1) {
        cv::merge(std::vector<cv::Mat> { pixels, pixels, pixels }, rgb);
    } else {
        // Each pair is a source and a destination channel: 0 to 0, 1 to 1, 2 to 2. Channel 3, the
        // alpha, has no pair and so is dropped.
        const std::vector<int> fromTo { 0, 0, 1, 1, 2, 2 };
        cv::mixChannels(std::vector<cv::Mat> { pixels }, std::vector<cv::Mat> { rgb }, fromTo);
    }
    return rgb;
}

// The alpha plane of RGBA pixels; empty for the others.
cv::Mat alphaOf(const cv::Mat& pixels)
{
    cv::Mat alpha;
    if (pixels.channels() == 4)
        cv::extractChannel(pixels, alpha, 3);
    return alpha;
}

// The pixels fitted to a fixed input size by centre crop or scale-fill.
cv::Mat fitted(const cv::Mat& pixels, cv::Size input, VisionRequest::CropAndScale option)
{
    if (pixels.size() == input)
        return pixels;
    if (option == VisionRequest::CropAndScale::scaleFill)
        return Resampling::resize(pixels, input, Resampling::Filter::lanczos);
    // The larger ratio makes the scaled image cover the input in both directions. For 400 x 200
    // pixels and a 256 x 256 input the ratios are 0.64 and 1.28; 1.28 gives 512 x 256, and the cut
    // starts at x = 128, y = 0.
    const double scale = std::max(double(input.width) / pixels.cols, double(input.height) / pixels.rows);
    // Rounding must not leave a side shorter than the input, or the rectangle below would reach
    // outside the scaled image and OpenCV would throw.
    const cv::Size covering(std::max(input.width, int(std::lround(pixels.cols * scale))),
        std::max(input.height, int(std::lround(pixels.rows * scale))));
    const cv::Mat scaled = Resampling::resize(pixels, covering, Resampling::Filter::lanczos);
    // The cut is a view into the scaled pixels, so its rows need not be contiguous in memory.
    return scaled(
        cv::Rect((covering.width - input.width) / 2, (covering.height - input.height) / 2, input.width, input.height));
}

// The output with the alpha plane scaled to its size added; the output
// itself when there is no alpha.
cv::Mat withAlpha(const cv::Mat& output, const cv::Mat& alpha)
{
    if (alpha.empty())
        return output;
    const cv::Mat scaled
        = alpha.size() == output.size() ? alpha : Resampling::resize(alpha, output.size(), Resampling::Filter::lanczos);
    std::vector<cv::Mat> planes;
    cv::split(output, planes);
    // A grey output is repeated into three planes so that the alpha becomes the fourth channel of
    // an RGBA image.
    if (planes.size() == 1)
        planes = { planes[0], planes[0], planes[0] };
    planes.push_back(scaled);
    cv::Mat rgba;
    cv::merge(planes, rgba);
    return rgba;
}

} // namespace

// The engine is kept by reference and the flag by pointer, so both must outlive the request.
VisionRequest::VisionRequest(InferenceEngine& model, CropAndScale option, const std::atomic<bool>* cancel)
    : m_model(model)
    , m_option(option)
    , m_cancel(cancel)
{
}

std::optional<Image> VisionRequest::perform(const Image& image, ValueRange range, int scale) const
{
    if (!image.hasPixels())
        return std::nullopt;
    const ModelSignature& signature = m_model.signature();
    // This check comes before the calls to front() below, which need at least one input and one
    // output.
    if (!takesImages(signature))
        return std::nullopt;

    std::optional<cv::Mat> output;
    cv::Mat given = image.pixels();
    if (m_option == CropAndScale::tiles) {
        // An image with alpha is shrunk later with its alpha, premultiplied.
        const int shrinkTo = given.channels() == 4 ? 0 : scale;
        output = TiledInference(m_model, TiledInference::defaultTileSize, TiledInference::defaultPad, m_cancel)
                     .run(colours(given), range, shrinkTo);
    } else {
        // The fitted pixels replace the given ones, so the alpha taken at the end has the same
        // crop or stretch as the colours the model saw. A model with a free input size skips this
        // step.
        if (const std::optional<QSize> input = signature.fixedInputSize())
            given = fitted(given, cv::Size(input->width(), input->height()), m_option);
        const QString outputName = signature.outputs().front().name;
        const std::map<QString, Tensor> outputs = m_model.run(
            { { signature.inputs().front().name, TensorImage::fromRgb(colours(given)) } }, { outputName });
        output = TensorImage::toPixels(outputs.at(outputName), range);
    }
    if (!output)
        return std::nullopt;
    return Image(withAlpha(*output, alphaOf(given)));
}

bool VisionRequest::takesImages(const ModelSignature& signature)
{
    if (signature.inputs().empty() || signature.outputs().empty())
        return false;
    const std::vector<int>& shape = signature.inputs().front().shape;
    // A first dimension of 1 or -1 passes, and height and width are not looked at: [1, 3, 256,
    // 256] is taken, [1, 1, 256, 256] and [4, 3, 256, 256] are not.
    return shape.size() == 4 && (shape[0] == 1 || shape[0] == -1) && shape[1] == 3;
}
