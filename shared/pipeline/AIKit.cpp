// SPDX-License-Identifier: GPL-3.0-or-later
// The model runner's pipeline for one image, the size warning and the result
// names. Model loading and prediction are in AIKitPrediction.cpp, the
// background blur in AIKitBackgroundBlur.cpp.
#include "AIKit.h"

#include <cmath>
#include <new>

#include "catalogue/ModelProfile.h"
#include "catalogue/RModel.h"
#include "foundation/image/ImageError.h"
#include "foundation/image/ImageIO.h"
#include "foundation/image/Resampling.h"
#include "foundation/system/StringError.h"
#include "foundation/url/Url.h"
#include "inference/ModelCompiler.h"
#include "pipeline/ImageColorizer.h"
#include "pipeline/ImgTaskVM.h"
#include "settings/TaskOptions.h"

namespace
{

// Turns one image into a result in a fixed order: read, size check, input preparation, prediction,
// then resizing to the wanted size. process() leads and holds the intermediate images, while the
// session's profile and options pick the branches; the colouriser leaves early on a path of its
// own. A run that gives no image still returns a Processed with what was learnt by then. The size
// warning and the result name share one truncation rule, so 2048.9 counts as 2048 in both.
constexpr int maxDimension = 2048;

// A size truncated to a whole number; 0 for a size that is not finite.
qint64 truncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    // The clamp comes before the cast because converting a double beyond the range of qint64 is
    // undefined; 1e15 is well inside that range.
    return static_cast<qint64>(std::trunc(std::fmax(std::fmin(value, 1e15), -1e15)));
}

// The input a fixed-input model is given; none when the resize gives nothing.
std::optional<Image> preparedInput(const ModelSession& session, const Image& image)
{
    switch (session.profile().preparation) {
    case ModelProfile::Preparation::penSquare: {
        const int side = ModelProfile::penInputSide(session.options());
        return image.resize(QSizeF(side, side));
    }
    case ModelProfile::Preparation::square1024:
        return image.resize(QSizeF(1024, 1024));
    case ModelProfile::Preparation::bestSquare:
        return image.resizeBestSquare();
    case ModelProfile::Preparation::none:
    case ModelProfile::Preparation::colorizer:
        break;
    }
    return image;
}

} // namespace

AIKit::Processed AIKit::process(ModelSession& session, const ImgTaskVM& imgTask)
{
    Processed processed;
    std::optional<Image> image;
    try {
        image = ImageIO::read(imgTask.actionImgURL());
    } catch (const ImageError& error) {
        processed.unreadableReason = error.message();
        return processed;
    } catch (const std::exception&) {
        return processed;
    }
    const QSizeF source = image->sizeReal();
    // Checked on the source before any resize, so the early returns below still carry the warning.
    processed.dimWarn = checkDimension(imgTask, source.width(), source.height());
    if (session.profile().preparation == ModelProfile::Preparation::colorizer) {
        // The engine is handed over as a callback, so plainEngine() is called only if colorize()
        // asks for it.
        processed.image
            = ImageColorizer::colorize(*image, [&session]() -> InferenceEngine& { return session.plainEngine(); });
        return processed;
    }

    Image input = *image;
    if (session.profile().isFixedInputSize()) {
        if (std::optional<Image> prepared = preparedInput(session, *image))
            input = std::move(*prepared);
    }
    const std::optional<Image> ciImage = input.asCIImage();
    if (!ciImage)
        return processed;
    const QSizeF given = ciImage->sizeReal();
    std::optional<Image> predicted;
    try {
        predicted = predict(session, *ciImage, given.width(), given.height());
    } catch (const std::bad_alloc&) {
        throw StringError(QStringLiteral("There is not enough memory to process this image."));
    }
    if (!predicted)
        return processed;

    std::optional<Image> result = Image::fromCIImage(*predicted);
    // Lets go of the prediction before the resizes, so this variable does not keep it alive beside
    // the result.
    predicted.reset();
    if (session.profile().isFixedInputSize())
        result = result->resize(source);
    // The request may have shrunk the output already (see predict()).
    const auto resized = [&result](QSizeF size) {
        // Compares whole pixels, so an output already shrunk to the wanted size is not resampled
        // again.
        const std::optional<cv::Size> wanted
            = Resampling::roundedSize(size.width(), size.height(), ImageIO::maxPixelCount);
        if (!wanted || result->pixels().size() != *wanted)
            result = result->resize(size);
    };
    if (session.profile().supportsScale && result) {
        switch (session.options().enlarge) {
        case EnlargeOption::enlarge1X:
            // A 500 x 300 input asks for 500 x 300 here and 1000 x 600 for enlarge2X; enlarge4X
            // keeps the size the model gave.
            resized(given);
            break;
        case EnlargeOption::enlarge2X:
            resized(given * 2.0);
            break;
        case EnlargeOption::enlarge4X:
            break;
        }
    }
    processed.image = std::move(result);
    return processed;
}

std::optional<bool> AIKit::checkDimension(const ImgTaskVM& imgTask, double width, double height)
{
    if (truncated(width) > maxDimension || truncated(height) > maxDimension)
        return true;
    if (imgTask.dimWarn())
        return false;
    return std::nullopt;
}

QString AIKit::outputFileName(
    const RModel& model, const Url& url, double width, double height, const TaskOptions& options)
{
    const QString sourceName = url.lastPathComponent();
    QString sizePart;
    if (options.nameWithSize) {
        sizePart = QLatin1Char('-') + QString::number(truncated(width)) + QLatin1Char('x')
            + QString::number(truncated(height));
        // For "photo-800x600.jpg" at 800 x 600 the part is found and dropped, so the size does not
        // appear twice in the name.
        if (sourceName.contains(sizePart))
            sizePart.clear();
    }
    QString scalePart;
    if (ModelProfile::of(model.modelKey).supportsScale && options.nameWithScale) {
        scalePart = QLatin1Char('@') + QString::number(EnlargeOptions::rawValue(options.enlarge)) + QLatin1Char('x');
        if (sourceName.contains(scalePart))
            scalePart.clear();
    }
    const QString tail = sizePart + scalePart + QLatin1Char('.') + options.outputExtension(url.pathExtension());
    // A name the file system takes, with room for the suffix a taken name
    // gets ("_<uid>_<n>"): the source's part is shortened, whole characters
    // at a time, and the parts after it stay.
    QString stem = url.deletingPathExtension().lastPathComponent();
    // A tail of 14 bytes, such as "-1600x1200.png", leaves 237 - 14 = 223 bytes for the stem. The
    // count is in UTF-8 because one QChar can take up to three bytes.
    const qsizetype room = maxResultNameBytes - tail.toUtf8().size();
    while (!stem.isEmpty() && stem.toUtf8().size() > room) {
        // A surrogate pair goes as a whole, since half of one has no valid UTF-8 form. If the tail
        // alone exceeds the limit, the loop ends with an empty stem.
        stem.chop(stem.size() >= 2 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    return stem + tail;
}

ModelOutcome AIKit::compileModel(const QString& key, const QString& modelsDir)
{
    return ModelCompiler::compileModel(key, modelsDir);
}
