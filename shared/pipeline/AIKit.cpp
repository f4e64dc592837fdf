// SPDX-License-Identifier: GPL-3.0-or-later
// The model runner's pipeline for one image, the size warning and the result
// names. Model loading and prediction are in AIKitPrediction.cpp, the
// background blur in AIKitBackgroundBlur.cpp.
#include "AIKit.h"

#include <cmath>
#include <new>

#include "settings/Keys.h"
#include "inference/ModelCompiler.h"
#include "catalogue/RModel.h"
#include "foundation/system/MainQueue.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/StringError.h"
#include "foundation/url/Url.h"
#include "pipeline/ImageColorizer.h"
#include "pipeline/ImgTaskVM.h"

namespace
{

constexpr int maxDimension = 2048;

// A size truncated to a whole number; 0 for a size that is not finite.
qint64 truncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<qint64>(std::trunc(std::fmax(std::fmin(value, 1e15), -1e15)));
}

// The input a fixed-input model is given; none when the resize gives nothing.
std::optional<Image> preparedInput(const RModel& model, const Image& image)
{
    if (model.modelKey == QLatin1String("pen")) {
        int side = 256;
        switch (SettingsStore::standard().get(Keys::sketchPenStyle)) {
        case SketchPenStyle::thin:
            side = 512;
            break;
        case SketchPenStyle::normal:
            side = 256;
            break;
        case SketchPenStyle::thick:
            side = 128;
            break;
        }
        return image.resize(QSizeF(side, side));
    }
    if (model.modelKey == QLatin1String("animegan"))
        return image.resize(QSizeF(1024, 1024));
    return image.resizeBestSquare();
}

void postDimWarn(ImgTaskVM& imgTask, bool warn)
{
    MainQueue::async([row = imgTask.weak_from_this(), warn] {
        if (const std::shared_ptr<ImgTaskVM> self = row.lock())
            self->setDimWarn(warn);
    });
}

} // namespace

std::optional<Image> AIKit::process(const RModel& model, ImgTaskVM& imgTask, EnlargeOption selectionSize)
{
    const std::optional<Image> image = Image::contentsOf(imgTask.actionImgURL());
    if (!image)
        return std::nullopt;
    const QSizeF source = image->sizeReal();
    checkDimension(imgTask, source.width(), source.height());
    if (model.modelKey == QLatin1String("colorizerA"))
        return colorize(*image);

    Image input = *image;
    if (model.isFixedInputSize()) {
        if (std::optional<Image> prepared = preparedInput(model, *image))
            input = std::move(*prepared);
    }
    const std::optional<Image> ciImage = input.asCIImage();
    if (!ciImage)
        return std::nullopt;
    const QSizeF given = ciImage->sizeReal();
    std::optional<Image> predicted;
    try {
        predicted = predict(model, *ciImage, given.width(), given.height());
    } catch (const std::bad_alloc&) {
        throw StringError(QStringLiteral("There is not enough memory to process this image."));
    }
    if (!predicted)
        return std::nullopt;

    std::optional<Image> result = Image::fromCIImage(*predicted);
    if (model.isFixedInputSize())
        result = result->resize(source);
    if (model.isSupportScale() && result) {
        switch (selectionSize) {
        case EnlargeOption::enlarge1X:
            result = result->resize(given);
            break;
        case EnlargeOption::enlarge2X:
            result = result->resize(given * 2.0);
            break;
        case EnlargeOption::enlarge4X:
            break;
        }
    }
    return result;
}

void AIKit::checkDimension(ImgTaskVM& imgTask, double width, double height)
{
    if (truncated(width) > maxDimension || truncated(height) > maxDimension) {
        postDimWarn(imgTask, true);
    } else if (imgTask.dimWarn()) {
        postDimWarn(imgTask, false);
    }
}

QString AIKit::outputFileName(
    const RModel& model, const Url& url, double width, double height, EnlargeOption selectionSize)
{
    const SettingsStore& settings = SettingsStore::standard();
    const QString sourceName = url.lastPathComponent();
    QString sizePart;
    if (settings.get(Keys::checkboxFileWh)) {
        sizePart = QLatin1Char('-') + QString::number(truncated(width)) + QLatin1Char('x')
            + QString::number(truncated(height));
        if (sourceName.contains(sizePart))
            sizePart.clear();
    }
    QString scalePart;
    if (model.isSupportScale() && settings.get(Keys::checkboxFileAt)) {
        scalePart = QLatin1Char('@') + QString::number(EnlargeOptions::rawValue(selectionSize)) + QLatin1Char('x');
        if (sourceName.contains(scalePart))
            scalePart.clear();
    }
    QString extension = url.pathExtension();
    if (settings.get(Keys::checkboxWebp))
        extension = QStringLiteral("webp");
    if (settings.get(Keys::checkboxAvif))
        extension = QStringLiteral("avif");
    return url.deletingPathExtension().lastPathComponent() + sizePart + scalePart + QLatin1Char('.') + extension;
}

ModelOutcome AIKit::compileModel(const QString& key, const QString& modelsDir)
{
    return ModelCompiler::compileModel(key, modelsDir);
}

std::optional<Image> AIKit::colorize(const Image& image) { return ImageColorizer::colorize(image); }
