// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

struct TaskOptions;

// The keys of the models the program treats in their own way. Every other
// key is an image-to-image model run on the whole image.
namespace ModelKeys
{

// The 4x model shipped with the program.
inline const QString shipped = QStringLiteral("RealESRGAN_x4plus");
inline const QString colorizer = QStringLiteral("colorizerA");
inline const QString pen = QStringLiteral("pen");
inline const QString cartoon = QStringLiteral("animegan");
inline const QString denoisingSR = QStringLiteral("Resr");
inline const QString backgroundBlur = QStringLiteral("u2net");
inline const QString squareSR = QStringLiteral("MMRealSRGAN");

} // namespace ModelKeys

// What the program knows of a model key: how an image is prepared for the
// model and handed to it, how its output is read, which compiled folder the
// task's options choose, and whether the enlarge option applies. One row per
// key in one table; keys compare exactly (case matters).
struct ModelProfile {
    // How the image is resized before it reaches the model.
    enum class Preparation {
        none,
        // A square of 512, 256 or 128 by pen style.
        penSquare,
        // 1024 x 1024.
        square1024,
        // The whole image into a square whose side is its shorter side.
        bestSquare,
        // The image goes whole to the colouriser, which works in Lab.
        colorizer,
    };
    // How the prepared image meets the model's input.
    enum class Request {
        // A fixed input takes the centre of the image scaled to cover it;
        // a free input takes the image as it is.
        centerCrop,
        // Stretched to the model's input.
        scaleFill,
        // At its own size, in overlapping tiles (models that enlarge).
        tiles,
    };
    // What the model's first output is.
    enum class Output {
        image,
        // A mask of the subject, used to blur the background behind it.
        saliencyMask,
    };
    // How the task's options choose among a model's compiled folders.
    enum class Variants {
        // The record's own compiled folder.
        single,
        // "pen1_" (detail on) or "pen2_", then 1024, 512 or 256 by style.
        pen,
        // "animeganB" for style A, "animeganC" for style B.
        cartoon,
        // "ResrNDN" when reducing denoise, else "Resr".
        denoise,
    };

    QString key;
    Preparation preparation = Preparation::none;
    Request request = Request::centerCrop;
    Output output = Output::image;
    Variants variants = Variants::single;
    // The values of the output that map to black and white.
    float outputMin = 0.0F;
    float outputMax = 1.0F;
    // The enlarge option applies: the result is scaled to 1x, 2x or 4x.
    bool supportsScale = false;

    // The profile of a key; keys not in the table get the plain profile
    // (whole image, image output, one folder) with that key.
    static ModelProfile of(const QString& modelKey);

    // The input is resized to a fixed size first.
    bool isFixedInputSize() const { return preparation != Preparation::none && preparation != Preparation::colorizer; }
    // The side of the pen model's square input for these options.
    static int penInputSide(const TaskOptions& options);
    // The compiled folder name ("<name>.mlmodelc") these options choose;
    // empty for a single-folder model, whose record names its folder.
    QString variantFolder(const TaskOptions& options) const;
    // Every compiled folder name the variants can choose, in the order their
    // model files are compiled (pen1_256, pen1_512, pen1_1024, pen2_...;
    // Resr, ResrNDN; animeganB, animeganC); empty for a single-folder model.
    QStringList variantFolders() const;
};
