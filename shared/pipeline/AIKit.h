// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "inference/ModelOutcome.h"
#include "foundation/image/Image.h"
#include "settings/EnlargeOption.h"

class ImgTaskVM;
class InferenceEngine;
class Url;
struct RModel;

// The model runner: runs one image through one model and names the result.
// Static operations only; it keeps no state between calls: the model is
// loaded from the models folder for every image and the settings are read at
// each use.
//
// Threads: every operation runs on the caller's thread, which is never the
// main thread in the main program (the task runner's worker) and may be one
// of several at once in the Quick Action. The only interface change, a row's
// size warning, is posted to the main queue and not waited for.
//
// Failures: messages for users are thrown as errors (StringError, or the
// engine's AppError) and pass through to the caller; a missing result is
// returned as none, not thrown.
class AIKit final
{
public:
    AIKit() = delete;

    // The whole per-image pipeline: loads the row's actionImgURL, checks its
    // size, prepares the input of a fixed-input model, predicts, and brings
    // the result to its size (the source size for fixed-input models, the
    // enlarge option's size for scalable ones). None when the source cannot
    // be read or no result comes out; throws when the model cannot be found,
    // loaded or run, or the result is too large to hold in memory.
    static std::optional<Image> process(const RModel& model, ImgTaskVM& imgTask, EnlargeOption selectionSize);

    // Posts the row's size warning: set when either side (truncated) is over
    // 2048, cleared when it was set and both are within.
    static void checkDimension(ImgTaskVM& imgTask, double width, double height);

    // The model's compiled folder (chosen by key and settings) loaded for
    // image requests. Throws StringError "textCantGetCompiledCoremlMo <path>"
    // when the folder does not exist (not logged), and "textCouldNotLoadModel
    // <record's compiled path>" when it does not load (logged at error level).
    // Logs "Load model success <path>" (info) on success.
    static std::unique_ptr<InferenceEngine> loadModel(const RModel& model);

    // Loads the model and runs ciImage through it; width and height are the
    // size of the image given to the model. "pen" reads the output as a -1..1
    // array; "u2net" reads it as a saliency mask and returns the background
    // blur of ciImage; the other keys return the output image. None when the
    // output is no image.
    static std::optional<Image> predict(const RModel& model, const Image& ciImage, double width, double height);

    // The subject (white in the mask) kept sharp over the background blurred
    // with radius, the subject's colours kept out of the blurred background.
    // A radius of 0 or less leaves the image unchanged. Keeps the image's
    // alpha.
    static Image blurBackground(const Image& mask, const Image& image, double radius);

    // The result file's name: the source name without its extension, the
    // size part "-<w>x<h>" ("checkbox_file_wh"), the scale part "@<f>x"
    // (scalable models, "checkbox_file_at"), each left out when the source
    // name holds it already, then "." and the extension (the source's;
    // "webp" with "checkbox_webp", "avif" with "checkbox_avif", which wins).
    static QString outputFileName(
        const RModel& model, const Url& url, double width, double height, EnlargeOption selectionSize);

    // Compiles "<key>.mlmodel" in modelsDir into the folder "<key>.mlmodelc"
    // beside it and removes the source (ModelCompiler::compileModel: logs,
    // error report and outcome). Callers pass the shared models folder.
    static ModelOutcome compileModel(const QString& key, const QString& modelsDir);

private:
    // The colouriser's treatment of a whole "colorizerA" image: the source
    // size, or none on any failure.
    static std::optional<Image> colorize(const Image& image);
    // The compiled model folder for a record under the current settings.
    static QString compiledModelFolder(const RModel& model);
};
