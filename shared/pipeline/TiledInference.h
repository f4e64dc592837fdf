// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <optional>

#include <opencv2/core.hpp>

#include "pipeline/TensorImage.h"

class InferenceEngine;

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
// A cancel flag, when given, is read before each tile: once it is set, run()
// throws TaskCancelled and the tiles not yet run are left out.
//
// Threads: the engine is used on the calling thread during run() only and is
// not owned; one TiledInference per thread. The flag may be set on any
// thread.
class TiledInference final
{
public:
    static constexpr int defaultTileSize = 256;
    static constexpr int defaultPad = 12;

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
    std::optional<cv::Mat> run(const cv::Mat& rgb, ValueRange range) const;

private:
    InferenceEngine& m_model;
    int m_tileSize = defaultTileSize;
    int m_pad = defaultPad;
    const std::atomic<bool>* m_cancel = nullptr;
};
