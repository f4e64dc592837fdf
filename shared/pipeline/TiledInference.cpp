// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/TiledInference.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "inference/ComputeGate.h"
#include "inference/InferenceEngine.h"
#include "foundation/system/AppError.h"
#include "foundation/image/ImageIO.h"
#include "foundation/system/StringError.h"
#include "pipeline/TaskCancelled.h"

#include <opencv2/imgproc.hpp>

namespace
{

// The smallest core the memory budget may shrink a window to (half the tile
// size when that is less): below it the halo would cost more time than the
// memory it saves.
constexpr int smallestCore = 128;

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

// The memory the system can still give without swapping (MemAvailable), in
// bytes; 0 when unknown.
std::size_t availableMemory()
{
    std::ifstream info("/proc/meminfo");
    for (std::string line; std::getline(info, line);) {
        if (line.rfind("MemAvailable:", 0) == 0)
            return static_cast<std::size_t>(std::stoull(line.substr(13))) * 1024U;
    }
    return 0;
}

// One tile: where its window is in the image and where its core goes.
struct Tile {
    cv::Rect window;
    cv::Rect core;
};

} // namespace

TiledInference::TiledInference(InferenceEngine& model, int tileSize, int pad, const std::atomic<bool>* cancel)
    : m_model(model)
    , m_tileSize(std::max(1, tileSize))
    , m_pad(std::max(0, pad))
    , m_cancel(cancel)
{
}

int TiledInference::workersFor(
    const InferenceEngine::TilingAdvice& advice, std::size_t resultBytes, std::size_t budget, std::size_t available)
{
    if (available > 0)
        budget = std::min(budget, available / 4 * 3);
    int workers = std::max(1, advice.workers);
    while (workers > 1 && resultBytes + static_cast<std::size_t>(workers) * advice.bytesPerWorker > budget)
        --workers;
    return workers;
}

std::optional<cv::Mat> TiledInference::run(const cv::Mat& rgb, ValueRange range, int scale) const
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
    int workers = 1;
    if (const std::optional<QSize> fixed = signature.fixedInputSize()) {
        window = cv::Size(fixed->width(), fixed->height());
        padX = std::min(m_pad, (window.width - 1) / 2);
        padY = std::min(m_pad, (window.height - 1) / 2);
        core = cv::Size(window.width - 2 * padX, window.height - 2 * padY);
    } else {
        int side = m_tileSize + 2 * m_pad;
        if (rgb.cols > m_tileSize || rgb.rows > m_tileSize) {
            InferenceEngine::TilingAdvice advice = m_model.tilingAdvice(side);
            const std::vector<int>& outputShape = signature.outputs().front().shape;
            const int channels = outputShape.size() == 4 && outputShape[1] > 0 ? outputShape[1] : 3;
            const int factor = std::max(1, advice.factor);
            const int kept = scale > 0 && factor % scale == 0 ? scale : factor;
            const std::size_t resultBytes = static_cast<std::size_t>(rgb.total()) * static_cast<std::size_t>(channels)
                * static_cast<std::size_t>(kept * kept);
            std::size_t budget = m_memoryBudget;
            if (const std::size_t available = availableMemory(); available > 0)
                budget = std::min(budget, available / 4 * 3);
            // A result that leaves too little room for even one worker of
            // that window gets smaller windows: a worker's memory follows
            // the window's area.
            const int smallest = std::min(smallestCore, m_tileSize / 2) + 2 * m_pad;
            for (int tries = 0; tries < 4 && advice.bytesPerWorker > 0 && resultBytes + advice.bytesPerWorker > budget;
                 ++tries) {
                const double room = budget > resultBytes ? static_cast<double>(budget - resultBytes) : 0.0;
                const int smaller = std::max(smallest,
                    static_cast<int>(static_cast<double>(side)
                        * std::sqrt(room / static_cast<double>(advice.bytesPerWorker)) * 0.95));
                if (smaller >= side)
                    break;
                side = smaller;
                advice = m_model.tilingAdvice(side);
            }
            side = std::max(side, advice.side);
            workers = std::min(m_maxWorkers, workersFor(advice, resultBytes, budget, 0));
            m_model.keepWorkers(workers);
        }
        window = cv::Size(std::min(rgb.cols + 2 * m_pad, side), std::min(rgb.rows + 2 * m_pad, side));
        core = cv::Size(side - 2 * m_pad, side - 2 * m_pad);
    }
    const std::vector<Span> columns = spans(rgb.cols, core.width, padX, window.width);
    const std::vector<Span> rows = spans(rgb.rows, core.height, padY, window.height);
    const bool oneWindow = columns.size() == 1 && rows.size() == 1;

    std::vector<Tile> tiles;
    for (const Span& row : rows) {
        for (const Span& column : columns) {
            tiles.push_back({ cv::Rect(column.windowBegin, row.windowBegin, window.width, window.height),
                cv::Rect(
                    column.coreBegin, row.coreBegin, column.coreEnd - column.coreBegin, row.coreEnd - row.coreBegin) });
        }
    }
    workers = std::clamp(workers, 1, static_cast<int>(tiles.size()));

    // Workers take the next tile in turn. The first tile finished sets the
    // result up; each worker writes its cores into it. The first failure
    // (or a tile that is no image) stops the others before their next tile.
    std::mutex lock;
    std::size_t next = 0;
    bool stop = false;
    bool notImage = false;
    std::exception_ptr failure;
    std::optional<Tensor> asIs;
    cv::Mat result;
    std::vector<int> tileShape;
    int factor = 1;
    // Each core is shrunk by this whole divisor as it is placed (area
    // averaging of aligned blocks, so the result equals the whole
    // enlargement shrunk at once); the whole enlargement is never held.
    int divisor = 1;
    // Engine workers are made here, on the calling thread.
    std::vector<InferenceEngine*> engines;
    engines.reserve(static_cast<std::size_t>(workers));
    for (int index = 0; index < workers; ++index)
        engines.push_back(&m_model.worker(index));
    const auto work = [&](int index) {
        const ComputeGate::Share share(workers);
        InferenceEngine& engine = *engines[static_cast<std::size_t>(index)];
        try {
            for (;;) {
                std::size_t taken = 0;
                {
                    const std::lock_guard<std::mutex> held(lock);
                    if (stop || next == tiles.size())
                        return;
                    taken = next++;
                }
                if (m_cancel != nullptr && m_cancel->load())
                    throw TaskCancelled();
                const Tile& tileRect = tiles[taken];
                const Tensor tile = runWindow(engine, input, output, windowPixels(rgb, tileRect.window));
                cv::Mat target;
                {
                    const std::lock_guard<std::mutex> held(lock);
                    if (stop)
                        return;
                    if (!TensorImage::isImage(tile)) {
                        notImage = true;
                        stop = true;
                        return;
                    }
                    if (result.empty()) {
                        const std::optional<int> whole = wholeFactor(tile, window);
                        if (!whole && oneWindow) {
                            // Not a picture of the window: the model's answer
                            // for the image itself is taken as it is (one
                            // window, so this is the only worker).
                            asIs = tileRect.window == cv::Rect(0, 0, rgb.cols, rgb.rows)
                                ? tile
                                : runWindow(engine, input, output, rgb);
                            stop = true;
                            return;
                        }
                        if (!whole)
                            throw notWhole(tile, window);
                        factor = *whole;
                        if (scale > 0 && factor % scale == 0)
                            divisor = factor / scale;
                        tileShape = tile.shape();
                        result = resultPixels(rgb.size(), factor / divisor, tileShape[1]);
                    } else if (tile.shape() != tileShape) {
                        throw AppError(
                            QStringLiteral("The model's output changed its shape from one tile to the next."));
                    }
                    const int kept = factor / divisor;
                    target = result(cv::Rect(tileRect.core.tl() * kept, tileRect.core.size() * kept));
                }
                const cv::Rect source(
                    (tileRect.core.tl() - tileRect.window.tl()) * factor, tileRect.core.size() * factor);
                const std::optional<cv::Mat> pixels = TensorImage::toPixels(tile, source, range);
                if (divisor > 1) {
                    cv::resize(*pixels, target, target.size(), 0, 0, cv::INTER_AREA);
                } else {
                    pixels->copyTo(target);
                }
            }
        } catch (...) {
            const std::lock_guard<std::mutex> held(lock);
            if (!failure)
                failure = std::current_exception();
            stop = true;
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (int index = 1; index < workers; ++index)
            helpers.emplace_back(work, index);
        work(0);
    }
    if (failure)
        std::rethrow_exception(failure);
    if (notImage)
        return std::nullopt;
    if (asIs)
        return TensorImage::toPixels(*asIs, range);
    return result;
}
