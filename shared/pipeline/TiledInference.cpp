// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/TiledInference.h"

#include <algorithm>
#include <new>
#include <vector>

#include "inference/InferenceEngine.h"
#include "foundation/system/AppError.h"
#include "foundation/image/ImageIO.h"
#include "foundation/system/StringError.h"
#include "pipeline/TaskCancelled.h"

namespace
{

// One tile along one side: the core it contributes to the result and the
// window the model sees, in image coordinates (a window may start before 0
// and end past the image).
struct Span {
    int coreBegin = 0;
    int coreEnd = 0;
    int windowBegin = 0;
    int windowEnd = 0;
};

// Cores of `core` pixels covering [0, length), each in a window of `window`
// pixels that gives it `pad` pixels of context on both sides. At the ends of
// the image that context lies outside it and is filled by mirroring (see
// windowPixels): the model's own zero padding would otherwise show as a
// darker or lighter line along the result's edges. Windows reach past the
// image by no more than pad unless the image is shorter than a window.
std::vector<Span> spans(int length, int core, int pad, int window)
{
    std::vector<Span> result;
    const int lastWindowBegin = std::max(-pad, length + pad - window);
    for (int begin = 0; begin < length; begin += core) {
        const int windowBegin = std::clamp(begin - pad, -pad, lastWindowBegin);
        result.push_back({ begin, std::min(length, begin + core), windowBegin, windowBegin + window });
    }
    return result;
}

// The pixels of a window; a part beyond the image mirrors the image's edge
// (about its outermost pixels, whatever larger image rgb may be part of).
cv::Mat windowPixels(const cv::Mat& rgb, cv::Rect window)
{
    const cv::Rect inside = window & cv::Rect(0, 0, rgb.cols, rgb.rows);
    if (inside == window)
        return rgb(window);
    cv::Mat filled;
    cv::copyMakeBorder(rgb(inside),
        filled,
        inside.y - window.y,
        window.br().y - inside.br().y,
        inside.x - window.x,
        window.br().x - inside.br().x,
        cv::BORDER_REFLECT_101 | cv::BORDER_ISOLATED);
    return filled;
}

Tensor runWindow(InferenceEngine& model, const QString& input, const QString& output, const cv::Mat& pixels)
{
    std::map<QString, Tensor> outputs = model.run({ { input, TensorImage::fromRgb(pixels) } }, { output });
    return std::move(outputs.at(output));
}

// The factor by which the model scaled a window: one whole number for both
// sides, else none.
std::optional<int> wholeFactor(const Tensor& output, cv::Size window)
{
    const int height = output.shape()[2];
    const int width = output.shape()[3];
    const int factor = height / window.height;
    if (factor < 1 || height != factor * window.height || width != factor * window.width)
        return std::nullopt;
    return factor;
}

AppError notWhole(const Tensor& output, cv::Size window)
{
    return AppError(QStringLiteral("The model turned a tile of %1 x %2 pixels into %3 x %4 pixels, which "
                                   "is not a whole enlargement; the image cannot be processed in tiles.")
                        .arg(window.width)
                        .arg(window.height)
                        .arg(output.shape()[3])
                        .arg(output.shape()[2]));
}

// The result's pixels, refused before any memory is taken when the result
// would be larger than the largest image the program reads.
cv::Mat resultPixels(cv::Size imageSize, int factor, int channels)
{
    const qint64 width = qint64(imageSize.width) * factor;
    const qint64 height = qint64(imageSize.height) * factor;
    const StringError tooLarge(
        QStringLiteral("The result of %1 x %2 pixels is too large to hold in memory.").arg(width).arg(height));
    if (width * height > ImageIO::maxPixelCount)
        throw tooLarge;
    try {
        return cv::Mat(int(height), int(width), CV_8UC(channels));
    } catch (const cv::Exception&) {
        throw tooLarge;
    } catch (const std::bad_alloc&) {
        throw tooLarge;
    }
}

} // namespace

TiledInference::TiledInference(InferenceEngine& model, int tileSize, int pad, const std::atomic<bool>* cancel)
    : m_model(model)
    , m_tileSize(std::max(1, tileSize))
    , m_pad(std::max(0, pad))
    , m_cancel(cancel)
{
}

std::optional<cv::Mat> TiledInference::run(const cv::Mat& rgb, ValueRange range) const
{
    const ModelSignature& signature = m_model.signature();
    if (signature.inputs().empty() || signature.outputs().empty())
        throw AppError(QStringLiteral("The model has no input or no output."));
    const QString input = signature.inputs().front().name;
    const QString output = signature.outputs().front().name;

    cv::Size window;
    cv::Size core;
    int padX = m_pad;
    int padY = m_pad;
    if (const std::optional<QSize> fixed = signature.fixedInputSize()) {
        window = cv::Size(fixed->width(), fixed->height());
        padX = std::min(m_pad, (window.width - 1) / 2);
        padY = std::min(m_pad, (window.height - 1) / 2);
        core = cv::Size(window.width - 2 * padX, window.height - 2 * padY);
    } else {
        const int side = m_tileSize + 2 * m_pad;
        window = cv::Size(std::min(rgb.cols + 2 * m_pad, side), std::min(rgb.rows + 2 * m_pad, side));
        core = cv::Size(m_tileSize, m_tileSize);
    }
    const std::vector<Span> columns = spans(rgb.cols, core.width, padX, window.width);
    const std::vector<Span> rows = spans(rgb.rows, core.height, padY, window.height);
    const bool oneWindow = columns.size() == 1 && rows.size() == 1;

    cv::Mat result;
    std::vector<int> tileShape;
    int factor = 1;
    for (const Span& row : rows) {
        for (const Span& column : columns) {
            if (m_cancel != nullptr && m_cancel->load())
                throw TaskCancelled();
            const cv::Rect windowRect(column.windowBegin, row.windowBegin, window.width, window.height);
            const cv::Rect coreRect(
                column.coreBegin, row.coreBegin, column.coreEnd - column.coreBegin, row.coreEnd - row.coreBegin);
            const Tensor tile = runWindow(m_model, input, output, windowPixels(rgb, windowRect));
            if (!TensorImage::isImage(tile))
                return std::nullopt;
            if (result.empty()) {
                const std::optional<int> whole = wholeFactor(tile, window);
                if (!whole && oneWindow) {
                    // Not a picture of the window: the model's answer for the
                    // image itself is taken as it is.
                    return TensorImage::toPixels(windowRect == cv::Rect(0, 0, rgb.cols, rgb.rows)
                            ? tile
                            : runWindow(m_model, input, output, rgb),
                        range);
                }
                if (!whole)
                    throw notWhole(tile, window);
                factor = *whole;
                tileShape = tile.shape();
                result = resultPixels(rgb.size(), factor, tileShape[1]);
            } else if (tile.shape() != tileShape) {
                throw AppError(QStringLiteral("The model's output changed its shape from one tile to the next."));
            }
            const cv::Rect source((coreRect.tl() - windowRect.tl()) * factor, coreRect.size() * factor);
            const std::optional<cv::Mat> pixels = TensorImage::toPixels(tile, source, range);
            pixels->copyTo(result(cv::Rect(coreRect.tl() * factor, coreRect.size() * factor)));
        }
    }
    return result;
}
