// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/ModelProfile.h"

#include <array>

#include "settings/TaskOptions.h"

namespace
{

// Turns a model key into its processing rules, and a task's options into the compiled folder to
// run. ModelProfile::of() starts from the defaults and overrides only what a key needs; the
// variant functions then switch on the variants field it has set. Names chosen by variantFolder()
// must also appear in variantFolders(), or an option could select a folder that the full list
// lacks.
const QString compiledSuffix = QStringLiteral(".mlmodelc");

// The super-resolution models that enlarge four times and offer the enlarge
// option.
const std::array<QString, 5> scalingKeys = {
    QStringLiteral("A_ESRGAN_Single_half"),
    QStringLiteral("RealESRGAN_x4plus_anime_6B"),
    ModelKeys::shipped,
    ModelKeys::denoisingSR,
    QStringLiteral("RealESRGAN_x4plus_Large"),
};

// Thinner lines go with larger numbers: detail with thin gives pen1_1024.mlmodelc, and no detail
// with thick gives pen2_256.mlmodelc. Each number is twice the side that penInputSide() returns
// for the same style.
QString penFolder(bool detail, SketchPenStyle style)
{
    QString size;
    switch (style) {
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
    return (detail ? QStringLiteral("pen1_") : QStringLiteral("pen2_")) + size + compiledSuffix;
}

} // namespace

// The loop and the chain after it can both apply to one key: Resr gets tiles and scaling from the
// loop, then its denoise variants from the chain. MMRealSRGAN is not among scalingKeys, so it runs
// in tiles but keeps supportsScale false.
ModelProfile ModelProfile::of(const QString& modelKey)
{
    ModelProfile profile;
    profile.key = modelKey;
    for (const QString& key : scalingKeys) {
        if (key == modelKey) {
            profile.request = Request::tiles;
            profile.supportsScale = true;
        }
    }
    if (modelKey == ModelKeys::denoisingSR) {
        profile.variants = Variants::denoise;
    } else if (modelKey == ModelKeys::squareSR) {
        profile.preparation = Preparation::bestSquare;
        profile.request = Request::tiles;
    } else if (modelKey == ModelKeys::pen) {
        profile.preparation = Preparation::penSquare;
        profile.variants = Variants::pen;
        // With outputMax left at 1, the range is -1 to 1, so an output of 0 is mid grey here and
        // not black.
        profile.outputMin = -1.0F;
    } else if (modelKey == ModelKeys::cartoon) {
        profile.preparation = Preparation::square1024;
        profile.variants = Variants::cartoon;
    } else if (modelKey == ModelKeys::backgroundBlur) {
        profile.request = Request::scaleFill;
        profile.output = Output::saliencyMask;
    } else if (modelKey == ModelKeys::colorizer) {
        profile.preparation = Preparation::colorizer;
    }
    return profile;
}

int ModelProfile::penInputSide(const TaskOptions& options)
{
    switch (options.penStyle) {
    case SketchPenStyle::thin:
        return 512;
    case SketchPenStyle::normal:
        return 256;
    case SketchPenStyle::thick:
        return 128;
    }
    // Reached only when penStyle holds none of the values above; the side is then that of the
    // normal style.
    return 256;
}

QString ModelProfile::variantFolder(const TaskOptions& options) const
{
    switch (variants) {
    case Variants::single:
        return {};
    case Variants::pen:
        return penFolder(options.penDetail, options.penStyle);
    case Variants::cartoon:
        // Any style other than styleA selects animeganC.
        return (options.cartoonStyle == CartoonStyle::styleA ? QStringLiteral("animeganB")
                                                             : QStringLiteral("animeganC"))
            + compiledSuffix;
    case Variants::denoise:
        return (options.reduceDenoise ? QStringLiteral("ResrNDN") : QStringLiteral("Resr")) + compiledSuffix;
    }
    return {};
}

QStringList ModelProfile::variantFolders() const
{
    switch (variants) {
    case Variants::single:
        return {};
    case Variants::pen: {
        QStringList folders;
        // Two detail settings times three styles give six folders, from pen1_256 to pen2_1024.
        for (const bool detail : { true, false }) {
            for (const SketchPenStyle style : { SketchPenStyle::thick, SketchPenStyle::normal, SketchPenStyle::thin })
                folders << penFolder(detail, style);
        }
        return folders;
    }
    case Variants::cartoon:
        return { QStringLiteral("animeganB") + compiledSuffix, QStringLiteral("animeganC") + compiledSuffix };
    case Variants::denoise:
        return { QStringLiteral("Resr") + compiledSuffix, QStringLiteral("ResrNDN") + compiledSuffix };
    }
    return {};
}
