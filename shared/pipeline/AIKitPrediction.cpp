// SPDX-License-Identifier: GPL-3.0-or-later
// The model runner's choice and loading of the compiled model, and the
// prediction.
#include "AIKit.h"

#include <exception>

#include <QFileInfo>

#include "settings/AppText.h"
#include "inference/InferenceEngine.h"
#include "settings/Keys.h"
#include "reporting/LogMan.h"
#include "catalogue/MAppGroup.h"
#include "catalogue/RModel.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/StringError.h"
#include "pipeline/VisionRequest.h"

namespace
{

// Models that enlarge what they are given. They run on the image at its own
// size in tiles, whatever their input size, so memory follows the tile.
bool isSuperResolution(const RModel& model)
{
    return model.isSupportScale() || model.modelKey == QLatin1String("MMRealSRGAN");
}

QString penFolder(const SettingsStore& settings)
{
    QString size;
    switch (settings.get(Keys::sketchPenStyle)) {
    case SketchPenStyle::thin:
        size = QStringLiteral("1024");
        break;
    case SketchPenStyle::normal:
        size = QStringLiteral("512");
        break;
    case SketchPenStyle::thick:
        size = QStringLiteral("256");
        break;
    }
    const QString variant = settings.get(Keys::sketchPenDetail) ? QStringLiteral("pen1_") : QStringLiteral("pen2_");
    return variant + size + QStringLiteral(".mlmodelc");
}

} // namespace

QString AIKit::compiledModelFolder(const RModel& model)
{
    const SettingsStore& settings = SettingsStore::standard();
    QString folder;
    if (model.modelKey == QLatin1String("pen")) {
        folder = penFolder(settings);
    } else if (model.modelKey == QLatin1String("animegan")) {
        folder = settings.get(Keys::cartoonFaceStyle) == CartoonStyle::styleA ? QStringLiteral("animeganB.mlmodelc")
                                                                              : QStringLiteral("animeganC.mlmodelc");
    } else if (model.modelKey == QLatin1String("Resr")) {
        folder = settings.get(Keys::resrReduceDenoise) ? QStringLiteral("ResrNDN.mlmodelc")
                                                       : QStringLiteral("Resr.mlmodelc");
    } else {
        return model.compiledModelPath();
    }
    return MAppGroup::modelsDir() + QLatin1Char('/') + folder;
}

std::unique_ptr<InferenceEngine> AIKit::loadModel(const RModel& model)
{
    const QString path = compiledModelFolder(model);
    if (!QFileInfo(path).isDir())
        throw StringError(AppText::textCantGetCompiledCoremlMo() + QLatin1Char(' ') + path);
    std::unique_ptr<InferenceEngine> engine;
    try {
        engine = InferenceEngine::loadCompiled(path);
    } catch (const std::exception&) {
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

std::optional<Image> AIKit::predict(const RModel& model, const Image& ciImage, double width, double height)
{
    const std::unique_ptr<InferenceEngine> engine = loadModel(model);
    const bool isMask = model.modelKey == QLatin1String("u2net");
    VisionRequest::CropAndScale option = VisionRequest::CropAndScale::centerCrop;
    if (isMask) {
        option = VisionRequest::CropAndScale::scaleFill;
    } else if (isSuperResolution(model)) {
        option = VisionRequest::CropAndScale::tiles;
    }
    const VisionRequest request(*engine, option);
    if (model.modelKey == QLatin1String("pen"))
        return request.perform(ciImage, ValueRange { -1.0F, 1.0F });
    std::optional<Image> output = request.perform(ciImage);
    if (!isMask || !output)
        return output;
    const Image mask = output->resize(width, height);
    const double radius = SettingsStore::standard().get(Keys::blurValue);
    return blurBackground(mask, ciImage, radius);
}
