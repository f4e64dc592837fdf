// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewImage.h"

#include <QFileInfo>

#include "foundation/system/Bundle.h"
#include "foundation/text/LibraryBundle.h"
#include "foundation/files/BookmarkManager.h"
#include "foundation/files/UrlSandbox.h"
#include "interface/symbols/Symbols.h"

namespace
{

// The picture types a name without one is tried with, in this order.
const QStringList pictureTypes = {
    QStringLiteral("png"),
    QStringLiteral("jpg"),
    QStringLiteral("jpeg"),
    QStringLiteral("webp"),
    QStringLiteral("avif"),
    QStringLiteral("tiff"),
    QStringLiteral("gif"),
    QStringLiteral("bmp"),
};

std::optional<Url> mainBundlePicture(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only a known picture type counts as a suffix: "logo.v2" is tried as "logo.v2.png" and so on,
    // and a leading dot is not a separator. With a known suffix that one file is looked up, with
    // no fall back to the other types.
    if (dot > 0 && pictureTypes.contains(name.mid(dot + 1).toLower()))
        return Bundle::main().url(name.left(dot), name.mid(dot + 1));
    for (const QString& type : pictureTypes) {
        if (auto url = Bundle::main().url(name, type))
            return url;
    }
    return std::nullopt;
}

ViewImage pictureOf(const Image& image) { return ViewImage(image.toQImage(), image.size()); }

} // namespace

// The default point size is read from m_picture, since the parameter has been moved from by then.
// This needs m_picture to be declared before m_pointSize.
ViewImage::ViewImage(QImage picture, std::optional<QSizeF> pointSize)
    : m_picture(std::move(picture))
    , m_pointSize(pointSize.value_or(QSizeF(m_picture.size())))
{
}

ViewImage ViewImage::symbol(const QString& name)
{
    ViewImage image;
    image.m_symbol = name;
    return image;
}

ViewImage ViewImage::path(const QString& name)
{
    const std::optional<Url> url = mainBundlePicture(name);
    if (!url)
        return {};
    const std::optional<Image> image = Image::contentsOf(*url);
    return image ? pictureOf(*image) : ViewImage();
}

ViewImage ViewImage::local(std::optional<Url> url)
{
    if (!url || !url->isFileURL() || !QFileInfo(url->path()).isFile())
        return {};
    const std::optional<Image> image = Image::contentsOf(*url);
    if (!image)
        return {};
    const QSizeF pixels = image->sizeReal();
    // The URL is a by-value copy, yet the caller sees these sizes because copies of a Url share
    // them.
    url->setNsImageWidth(pixels.width());
    url->setNsImageHeight(pixels.height());
    return pictureOf(*image);
}

ViewImage ViewImage::localPathWithAutoRestoreAccess(const QString& url)
{
    const Url parsed = Url::fromString(url);
    if (parsed.isEmpty())
        return {};
    if (UrlExt::isInsideAppContainer(parsed))
        return local(parsed);
    // Outside the container, access comes from a stored bookmark, looked up by the original string
    // and not the parsed URL.
    const std::optional<Url> resolved = BookmarkManager::shared().restoreURL(url);
    if (!resolved || !UrlExt::startAccessingSecurityScopedResource(*resolved))
        return {};
    // Loaded between start and stop, while access is held. local() reports failure as an empty
    // picture, so the stop is reached then too.
    ViewImage image = local(*resolved);
    UrlExt::stopAccessingSecurityScopedResource(*resolved);
    return image;
}

ViewImage ViewImage::moduelFileName(const QString& name, const QString& type)
{
    // A file that is not found and one that cannot be read both end at the symbol below, where
    // path() would return an empty picture.
    if (const std::optional<Url> url = libraryBundle().url(name, type)) {
        if (const std::optional<Image> image = Image::contentsOf(*url))
            return pictureOf(*image);
    }
    return symbol(QString::fromLatin1(Symbols::missingPicture));
}

ViewImage ViewImage::nsImageNilable(const std::optional<Image>& image, QSizeF size)
{
    const QSize pixels = size.toSize();
    // Without pixels the result is still a picture of the asked size, so the layout keeps its
    // space.
    if (!image || !image->hasPixels()) {
        QImage clear(pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents until it is filled.
        clear.fill(Qt::transparent);
        return ViewImage(clear, size);
    }
    // Stretches to the exact size: 100x50 asked for at 20x20 is distorted. Pixels are rounded
    // while the point size keeps its fraction.
    return ViewImage(image->toQImage().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), size);
}

ViewImage ViewImage::filled(const NSColor& color, QSizeF size)
{
    QImage picture(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(color.toQColor());
    return ViewImage(picture, size);
}
