// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QImage>
#include <QSizeF>
#include <QString>

#include "foundation/image/Image.h"
#include "foundation/image/NSColor.h"
#include "foundation/url/Url.h"

// What an image view shows: a decoded picture, a symbol of the symbol table,
// or nothing (the empty picture). A value: cheap to copy, safe to hand from a
// worker to the main thread.
//
// The constructors below never fail: what cannot be loaded gives the empty
// picture, or the "exclamationmark.icloud" symbol for the library's own
// pictures. Nothing is thrown, logged or shown. They decode synchronously on
// the calling thread (any thread); views that may meet large files load them
// with ImageView::setLocal, which decodes those on a worker.
class ViewImage final
{
public:
    // The empty picture.
    ViewImage() = default;
    // A picture; its point size is its pixel size unless one is given.
    explicit ViewImage(QImage picture, std::optional<QSizeF> pointSize = std::nullopt);
    static ViewImage symbol(const QString& name);

    // The main bundle's picture of that name: "AP0.png" as it stands, a name
    // without a picture extension ("AppIcon") with the first of png, jpg,
    // jpeg, webp, avif, tiff, gif and bmp that the bundle holds. The empty
    // picture when there is none or it does not decode.
    static ViewImage path(const QString& name);
    // The picture in a file: empty without a URL, without a file at its
    // path, or when the file is no readable picture. Otherwise the pixel
    // width and height are recorded on the URL (setNsImageWidth/Height, seen
    // by every copy of that URL value). Read once, here.
    static ViewImage local(std::optional<Url> url);
    // A picture that may lie outside the program's container: the text is
    // read as a URL (the empty picture when it is none); inside the
    // container the file is read directly; otherwise through the bookmark
    // stored for that exact text, with access started for the read and
    // stopped at once. No bookmark, or access refused: the empty picture.
    static ViewImage localPathWithAutoRestoreAccess(const QString& url);
    // The library bundle's picture name.type; the "exclamationmark.icloud"
    // symbol when it is missing or does not decode.
    static ViewImage moduelFileName(const QString& name, const QString& type);
    // The image stretched to exactly the size (aspect ratio not kept); no
    // image gives a fully transparent picture of that size.
    static ViewImage nsImageNilable(const std::optional<Image>& image, QSizeF size);
    // A picture of the size filled with the colour (resolved now).
    static ViewImage filled(const NSColor& color, QSizeF size);

    bool isEmpty() const { return m_picture.isNull() && m_symbol.isEmpty(); }
    bool isSymbol() const { return !m_symbol.isEmpty(); }
    const QImage& picture() const { return m_picture; }
    const QString& symbolName() const { return m_symbol; }
    // The size the picture is shown at when nothing resizes it; empty for
    // symbols and the empty picture.
    QSizeF pointSize() const { return m_pointSize; }

private:
    QImage m_picture;
    QSizeF m_pointSize;
    QString m_symbol;
};
