// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "foundation/image/Image.h"

class InferenceEngine;

// Colourises a photograph with the model "colorizerA", working in CIE Lab:
// the model sees only the lightness of a 256 x 256 copy of the image and
// predicts the two colour channels, which are scaled up to the source size
// and put together with the source's own full-resolution lightness.
//
// Runs on the caller's thread; several callers may colourise at once, each
// with its own model.
class ImageColorizer final
{
public:
    ImageColorizer() = delete;

    // The size of the model's input and output, width and height.
    static constexpr int modelSize = 256;

    // The image colourised: an opaque RGBA image of the source's pixel size,
    // or none after printing one diagnostic line (DiagnosticPrint) that
    // describes the failure: no pixels, the compiled model
    // "colorizerA.mlmodelc" missing or failing, an output "var_518" missing
    // or smaller than [1, 2, 256, 256], or the colour profiles missing. Never
    // throws.
    static std::optional<Image> colorize(const Image& image);
    // The same with the model the getter gives (a task's loaded model), asked
    // for once the image is prepared; what the getter throws is printed like
    // any other failure.
    static std::optional<Image> colorize(const Image& image, const std::function<InferenceEngine&()>& model);
};
