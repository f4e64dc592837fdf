// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <optional>

#include "foundation/image/Image.h"
#include "pipeline/TensorImage.h"

class InferenceEngine;
class ModelSignature;

// One image request to an image model, as the model runner makes it: the
// image is fitted to the model's input, the model runs, and its first output
// is read back as an image.
//
// The model sees the image's colours as RGB (grey is repeated, alpha left
// out). An image with alpha keeps it: the alpha channel is cut and scaled
// with the colours and then scaled (Lanczos) to the output's size, so
// transparent areas stay transparent in the result.
//
// Threads: the engine is used on the calling thread during perform() only and
// is not owned.
class VisionRequest final
{
public:
    // How an image meets a model with a fixed input size. A model with a free
    // input size takes the image at its own size: whole, or in tiles with
    // `tiles`.
    enum class CropAndScale {
        // Scaled (Lanczos) so that its shorter side fits the input, and the
        // centre cut out.
        centerCrop,
        // Stretched (Lanczos) to the input size.
        scaleFill,
        // Kept at its own size and run in padded tiles of the input size
        // (TiledInference), for models that enlarge what they are given.
        tiles,
    };

    // With tiles, cancel (when given) is read before each tile (TiledInference).
    explicit VisionRequest(InferenceEngine& model,
        CropAndScale option = CropAndScale::centerCrop,
        const std::atomic<bool>* cancel = nullptr);

    // The model's first output mapped from range onto 0..255: grey for one
    // channel, RGB for three, with the image's alpha added when it has one.
    // None when the image has no pixels or the output is no image. Throws
    // what the model or the tiling throws (AppError, StringError,
    // TaskCancelled).
    //
    // With tiles and a scale (1, 2, ...), an opaque image's output may come
    // back already shrunk to scale times the image (TiledInference::run);
    // the caller checks the size it got.
    std::optional<Image> perform(const Image& image, ValueRange range = {}, int scale = 0) const;

    // Whether a model can serve image requests: its first input is an RGB
    // image, [1, 3, H, W], and it has an output.
    static bool takesImages(const ModelSignature& signature);

private:
    InferenceEngine& m_model;
    CropAndScale m_option = CropAndScale::centerCrop;
    const std::atomic<bool>* m_cancel = nullptr;
};
