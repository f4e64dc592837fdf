// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <optional>

#include <opencv2/core.hpp>

#include "inference/InferenceEngine.h"
#include "pipeline/TensorImage.h"

// Runs an image-to-image model (a super-resolution network) over an image in
// overlapping tiles, so that the memory the model needs follows the tile and
// not the image.
//
// Each tile is a window around a core: the core plus a halo of `pad` pixels
// on every side. The model's output for the window is cut back to the core
// and placed into the result, so for a model whose reach is within the halo
// the stitched result equals a run on the whole image with the same halo.
// Where the halo lies beyond the image it is filled by mirroring the image
// at its edge, so pixels along the image's edges are computed from the image
// continued rather than from the model's zero padding, which would show as a
// darker or lighter line along the result's right or bottom edge.
//
// - A model with a free input size gets windows of at most tileSize + 2 pad
//   pixels a side, all of the same size (edge windows are moved inwards
//   rather than shrunk), so an engine sees one input shape per image. An
//   image that fits in one window runs in one, and when the model's output
//   is then no whole enlargement of it, its output for the image alone is
//   taken as it is.
// - A model with a fixed input size gets windows of exactly that size (the
//   halo shrinks when the size is too small for it); where a window reaches
//   beyond a smaller image it is filled by mirroring as well.
//
// With several tiles the output of a window must be the window scaled by one
// whole factor in both directions.
//
// The window side of a free-size model is the engine's choice
// (InferenceEngine::tilingAdvice) at or a little above tileSize + 2 pad: the
// cores grow with it, the halo stays.
//
// Workers: tiles of a free-size model run on up to the number of workers the
// engine advises at once, each worker on its own engine worker and its share
// of the cores, the calling thread being the first. The number follows the
// memory budget: the result's pixels plus every worker's memory stay within
// the budget (memoryBudget, or three quarters of the memory the system has
// available when that is less); one worker always runs. When the result
// leaves too little of the budget for one worker, the windows shrink (down
// to a core of 128 pixels) until it fits.
//
// A cancel flag, when given, is read by each worker before each tile: once it
// is set, run() throws TaskCancelled and the tiles not yet run are left out.
//
// Threads: the engine is used during run() only and is not owned; run()
// returns when every worker has finished. One TiledInference per thread. The
// flag may be set on any thread.
class TiledInference final
{
public:
    static constexpr int defaultTileSize = 256;
    static constexpr int defaultPad = 12;
    // What the result and the workers may take together (see above).
    static constexpr std::size_t defaultMemoryBudget = std::size_t(1) << 30;

    explicit TiledInference(InferenceEngine& model,
        int tileSize = defaultTileSize,
        int pad = defaultPad,
        const std::atomic<bool>* cancel = nullptr);

    // The model's first output for rgb (CV_8UC3), mapped from range onto
    // 0..255: CV_8UC1 for a one-channel output, CV_8UC3 for three. None when
    // the output is no image (another shape or channel count). Throws
    // AppError when the model fails or its output does not scale by one whole
    // factor, StringError when the result would be too large to hold in
    // memory, and TaskCancelled when cancelled.
    //
    // With a scale, when the model enlarges by a whole multiple of it and
    // the image takes more than one window, the result is the output shrunk
    // to scale times the image by area averaging, done on each tile as it is
    // placed: the same pixels as shrinking the whole output, without ever
    // holding it. Otherwise the output is returned at the model's own factor.
    std::optional<cv::Mat> run(const cv::Mat& rgb, ValueRange range, int scale = 0) const;

    // At most this many workers, whatever the engine advises (at least one).
    void setMaxWorkers(int workers) { m_maxWorkers = std::max(1, workers); }
    void setMemoryBudget(std::size_t bytes) { m_memoryBudget = bytes; }

    // The workers the advice allows for a result of resultBytes within
    // budget, or within three quarters of available (bytes the system has
    // available; 0 when unknown) when that is less; at least one.
    static int workersFor(const InferenceEngine::TilingAdvice& advice,
        std::size_t resultBytes,
        std::size_t budget,
        std::size_t available);

private:
    InferenceEngine& m_model;
    int m_tileSize = defaultTileSize;
    int m_pad = defaultPad;
    const std::atomic<bool>* m_cancel = nullptr;
    int m_maxWorkers = 16;
    std::size_t m_memoryBudget = defaultMemoryBudget;
};
