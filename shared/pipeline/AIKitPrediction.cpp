// SPDX-License-Identifier: GPL-3.0-or-later
// The model runner's choice and loading of the compiled model, and the
// prediction.
#include "AIKit.h"

#include <exception>

#include <QFileInfo>

#include "catalogue/MAppGroup.h"
#include "catalogue/ModelProfile.h"
#include "catalogue/RModel.h"
#include "foundation/system/StringError.h"
#include "inference/InferenceEngine.h"
#include "pipeline/VisionRequest.h"
#include "reporting/LogMan.h"
#include "settings/AppText.h"
#include "settings/TaskOptions.h"

namespace
{

// Picks the compiled model folder from the options, loads it, and runs an image through a loaded
// model. loadModel() throws unless it ends with an engine that takes images; predict() works on
// the session's engine and turns the profile into a crop mode, a value range and a shrink scale
// for one VisionRequest. A saliency mask is not the final output: it goes on to blurBackground()
// with the image it was made from.
VisionRequest::CropAndScale cropAndScale(ModelProfile::Request request)
{
    switch (request) {
    case ModelProfile::Request::centerCrop:
        break;
    case ModelProfile::Request::scaleFill:
        return VisionRequest::CropAndScale::scaleFill;
    case ModelProfile::Request::tiles:
        return VisionRequest::CropAndScale::tiles;
    }
    return VisionRequest::CropAndScale::centerCrop;
}

} // namespace

QString AIKit::compiledModelFolder(const RModel& model, const TaskOptions& options)
{
    const QString variant = ModelProfile::of(model.modelKey).variantFolder(options);
    if (variant.isEmpty())
        return model.compiledModelPath();
    return MAppGroup::modelsDir() + QLatin1Char('/') + variant;
}

std::unique_ptr<InferenceEngine> AIKit::loadModel(
    const RModel& model, const TaskOptions& options, const ModelSession::Loader& loader)
{
    const QString path = compiledModelFolder(model, options);
    if (!QFileInfo(path).isDir())
        throw StringError(AppText::textCantGetCompiledCoremlMo() + QLatin1Char(' ') + path);
    std::unique_ptr<InferenceEngine> engine;
    try {
        engine = loader(path);
    } catch (const std::exception&) {
        // A loader that throws and one that gives null end in the same logged error below.
        engine.reset();
    }
    if (!engine || !VisionRequest::takesImages(engine->signature())) {
        const QString message = AppText::textCouldNotLoadModel() + QLatin1Char(' ') + model.compiledModelPath();
        LogMan::shared().error(message);
        throw StringError(message);
    }
    LogMan::shared().info(QStringLiteral("Load model success ") + path);
    return engine;
}

std::optional<Image> AIKit::predict(ModelSession& session, const Image& ciImage, double width, double height)
{
    InferenceEngine& engine = session.engine();
    const ModelProfile& profile = session.profile();
    const VisionRequest request(engine, cropAndScale(profile.request), session.cancelFlag());
    // A smaller enlargement is shrunk tile by tile, so the model's whole
    // output is never held beside it (process() checks the size it gets).
    int scale = 0;
    // Fixed-input models, models without scaling and enlarge4X keep scale 0, which asks for no
    // shrinking; process() resizes a fixed-input result itself.
    if (profile.supportsScale && !profile.isFixedInputSize()) {
        switch (session.options().enlarge) {
        case EnlargeOption::enlarge1X:
            scale = 1;
            break;
        case EnlargeOption::enlarge2X:
            scale = 2;
            break;
        case EnlargeOption::enlarge4X:
            break;
        }
    }
    std::optional<Image> output = request.perform(ciImage, ValueRange { profile.outputMin, profile.outputMax }, scale);
    // An empty output leaves here too, so the mask step below can read it without a check.
    if (profile.output != ModelProfile::Output::saliencyMask || !output)
        return output;
    // process() passes the size of ciImage as width and height, so the mask lines up with the
    // image pixel for pixel.
    const Image mask = output->resize(width, height);
    return blurBackground(mask, ciImage, static_cast<double>(session.options().blurRadius));
}
