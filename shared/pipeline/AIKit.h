// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "foundation/image/Image.h"
#include "inference/ModelOutcome.h"
#include "pipeline/ModelSession.h"

class ImgTaskVM;
class InferenceEngine;
class Url;
struct RModel;
struct TaskOptions;

// The model runner: runs one image through a task's model and names the
// result. Static operations only; the loaded model and the options travel in
// the task's ModelSession, and rows travel as values, so nothing here reads
// a setting or touches the interface.
//
// Threads: every operation runs on the caller's thread, which is never the
// main thread in the main program (the task's worker) and is the host's
// thread in the Quick Action.
//
// Failures: messages for users are thrown as errors (StringError, or the
// engine's AppError) and pass through to the caller, as does TaskCancelled;
// a missing result is returned as none, not thrown.
class AIKit final
{
public:
    AIKit() = delete;

    // What process() gives back: the result, or none with the reason the
    // source could not be read when that is why; and the row's new size
    // warning (none when it stays as it is).
    struct Processed {
        std::optional<Image> image;
        QString unreadableReason;
        std::optional<bool> dimWarn;
    };

    // The whole per-image pipeline: reads the row's actionImgURL, checks its
    // size, prepares the input of a fixed-input model, predicts, and brings
    // the result to its size (the source size for fixed-input models, the
    // enlarge option's size for scalable ones). No image when the source
    // cannot be read or no result comes out; throws when the model cannot
    // be found, loaded or run, the result is too large to hold in memory, or
    // the session's task is cancelled.
    static Processed process(ModelSession& session, const ImgTaskVM& imgTask);

    // The row's new size warning for an image of this size: true when either
    // side (truncated) is over 2048; false when both are within and the row
    // has its warning set; none when nothing changes.
    static std::optional<bool> checkDimension(const ImgTaskVM& imgTask, double width, double height);

    // The compiled folder the options choose for the record: a variant of
    // the pen, cartoon and denoising models, else the record's own.
    static QString compiledModelFolder(const RModel& model, const TaskOptions& options);

    // That folder loaded for image requests. Throws StringError
    // "textCantGetCompiledCoremlMo <path>" when the folder does not exist
    // (not logged), and "textCouldNotLoadModel <record's compiled path>"
    // when it does not load (logged at error level). Logs "Load model
    // success <path>" (info) on success.
    static std::unique_ptr<InferenceEngine> loadModel(
        const RModel& model, const TaskOptions& options, const ModelSession::Loader& loader);

    // Runs ciImage through the session's model; width and height are the
    // size of the image given to the model. The pen models' output is read
    // as a -1..1 array; a saliency mask gives the background blur of
    // ciImage; other models give their output image. None when the output
    // is no image.
    static std::optional<Image> predict(ModelSession& session, const Image& ciImage, double width, double height);

    // The subject (white in the mask) kept sharp over the background blurred
    // with radius, the subject's colours kept out of the blurred background.
    // A radius of 0 or less leaves the image unchanged. Keeps the image's
    // alpha.
    static Image blurBackground(const Image& mask, const Image& image, double radius);

    // The longest result name in UTF-8 bytes: a file name's 255 less the
    // room for the suffix a taken name gets ("_" + ten characters + "_" + a
    // count up to five digits).
    static constexpr qsizetype maxResultNameBytes = 255 - 18;

    // The result file's name: the source name without its extension, the
    // size part "-<w>x<h>" (nameWithSize), the scale part "@<f>x" (scalable
    // models, nameWithScale), each left out when the source name holds it
    // already, then "." and TaskOptions::outputExtension() of the source's
    // extension. The source's part is cut, whole characters at a time, so
    // the name stays within maxResultNameBytes. A pure function of its
    // arguments.
    static QString outputFileName(
        const RModel& model, const Url& url, double width, double height, const TaskOptions& options);

    // Compiles "<key>.mlmodel" in modelsDir into the folder "<key>.mlmodelc"
    // beside it and removes the source (ModelCompiler::compileModel: logs,
    // error report and outcome). Callers pass the shared models folder.
    static ModelOutcome compileModel(const QString& key, const QString& modelsDir);
};
