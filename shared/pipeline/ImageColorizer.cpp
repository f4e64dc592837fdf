// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageColorizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

#include <QSize>
#include <QSizeF>

#include "inference/InferenceEngine.h"
#include "catalogue/MAppGroup.h"
#include "catalogue/ModelProfile.h"
#include "inference/Tensor.h"
#include "foundation/system/AppError.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/image/ImageIO.h"
#include "foundation/image/Resampling.h"
#include "pipeline/ColorizerError.h"
#include "pipeline/ImageLab.h"
#include "pipeline/colorizerA.h"

namespace
{

// Runs the colouring from source image to result: a small square copy goes through Lab conversion
// and inference, and the predicted colours return as an ordinary image so that they can be scaled
// like one. That image is converted to Lab again and its lightness replaced by the source's.
// Failures travel as exceptions, with an empty redraw turned into one, until the public function
// catches them and returns none. The engine comes through a getter, so a source that cannot be
// drawn costs no model load.
constexpr int kSide = ImageColorizer::modelSize;
constexpr std::size_t kModelPixels = std::size_t(kSide) * kSide;
const QString kOutputName = QStringLiteral("var_518");

// The bitmap drawn into an RGB image of trunc(size) pixels, scaled to fill
// it: grey becomes RGB, transparency is composed over black. None when the
// image has no bitmap or a side is below 1.
std::optional<Image> redraw(const Image& image, QSizeF size)
{
    const auto bitmap = image.asCGImage();
    // Not-a-number would pass the comparisons with 1, so finiteness is tested first. The area is
    // multiplied in double, where it cannot overflow an int, from the same truncated sides as the
    // target: 300.7 x 200.2 counts as 300 x 200.
    if (!bitmap || !std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() < 1.0
        || size.height() < 1.0 || std::trunc(size.width()) * std::trunc(size.height()) > double(ImageIO::maxPixelCount))
        return std::nullopt;
    const cv::Size target(int(size.width()), int(size.height()));
    cv::Mat pixels = Resampling::flattenOverBlack(bitmap->pixels());
    if (pixels.size() != target)
        pixels = Resampling::resize(pixels, target, Resampling::Filter::high);
    if (pixels.channels() == 1) {
        cv::Mat rgb;
        cv::cvtColor(pixels, rgb, cv::COLOR_GRAY2RGB);
        pixels = rgb;
    }
    return Image(pixels);
}

// The lightness as the model's input array [1, 1, 256, 256].
Tensor modelInput(const std::vector<float>& lightness)
{
    Tensor input({ 1, 1, kSide, kSide });
    // Reads 65536 values without a check; the caller's lightness comes from a 256 x 256 redraw and
    // has exactly that many.
    std::copy_n(lightness.begin(), kModelPixels, input.data());
    return input;
}

// The predicted a and b: channels 0 and 1 of "var_518" at [0, c, row, column]
// for the 256 x 256 rows and columns.
std::pair<std::vector<float>, std::vector<float>> predictedColours(const colorizerAOutput& output)
{
    const Tensor* colours = output.featureValue(kOutputName);
    const std::vector<int> shape = colours != nullptr ? colours->shape() : std::vector<int>();
    // A missing output leaves the shape empty and fails here too. Larger outputs pass, and only
    // their top left 256 x 256 values are read.
    if (shape.size() != 4 || shape[1] < 2 || shape[2] < kSide || shape[3] < kSide) {
        throw AppError(QStringLiteral("The colouriser model gave no \"%1\" output of 2 x %2 x %2 values.")
                           .arg(kOutputName)
                           .arg(kSide));
    }
    // The strides follow the real shape, not kSide. With [1, 2, 260, 260], i = 300 is row 1,
    // column 44: offset 304 for a, and 67600 + 304 = 67904 for b.
    const std::size_t rowStride = std::size_t(shape[3]);
    const std::size_t channelStride = std::size_t(shape[2]) * rowStride;
    std::vector<float> a(kModelPixels);
    std::vector<float> b(kModelPixels);
    for (std::size_t i = 0; i < kModelPixels; ++i) {
        const std::size_t offset = (i / kSide) * rowStride + i % kSide;
        a[i] = colours->data()[offset];
        b[i] = colours->data()[channelStride + offset];
    }
    return { std::move(a), std::move(b) };
}

Image colorizeOrThrow(const Image& source, const std::function<InferenceEngine&()>& loaded)
{
    const QSizeF sourceSize = source.sizeReal();

    // The aspect ratio is not kept: a 1000 x 500 source is squeezed into the square, and the
    // redraw to sourceSize stretches the colours back.
    const auto small = redraw(source, QSizeF(kSide, kSide));
    if (!small)
        throw ColorizerError(ColorizerError::Case::preprocessFailure);
    std::vector<float> lightness = ImageLab::toLab(*small).L;

    colorizerA model(loaded());
    // The input tensor holds a copy of the lightness, so the vector can still be moved into the
    // small Lab image below.
    auto [a, b] = predictedColours(model.prediction(colorizerAInput(modelInput(lightness))));

    const Image colours
        = ImageLab::imageFromLab({ std::move(lightness), std::move(a), std::move(b) }, QSize(kSide, kSide));
    const auto scaledColours = redraw(colours, sourceSize);
    if (!scaledColours)
        throw ColorizerError(ColorizerError::Case::postprocessFailure);
    LabChannels result = ImageLab::toLab(*scaledColours);
    // Truncates the same sourceSize as the colours did, so the new lightness has one value for
    // each a and b.
    const auto fullSource = redraw(source, sourceSize);
    if (!fullSource)
        throw ColorizerError(ColorizerError::Case::postprocessFailure);
    // Swapping with an empty vector releases the stretched lightness, which clear() need not do,
    // before the full-size conversion allocates its own planes.
    std::vector<float>().swap(result.L);
    result.L = ImageLab::toLab(*fullSource).L;
    return ImageLab::imageFromLab(result, QSize(scaledColours->pixels().cols, scaledColours->pixels().rows));
}

} // namespace

std::optional<Image> ImageColorizer::colorize(const Image& image)
{
    // Declared outside the getter so that the engine outlives the reference handed out and lasts
    // until the colouring returns.
    std::unique_ptr<InferenceEngine> engine;
    return colorize(image, [&engine]() -> InferenceEngine& {
        engine = InferenceEngine::loadCompiled(
            MAppGroup::modelsDir() + u'/' + ModelKeys::colorizer + QStringLiteral(".mlmodelc"));
        return *engine;
    });
}

std::optional<Image> ImageColorizer::colorize(const Image& image, const std::function<InferenceEngine&()>& model)
{
    try {
        return colorizeOrThrow(image, model);
    } catch (const std::exception& error) {
        DiagnosticPrint::line(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}
