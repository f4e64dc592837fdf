// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QRectF>
#include <QSizeF>

#include "ImageRendererContext.h"
#include "ImageRendererFormat.h"
#include "foundation/image/Image.h"

// Runs drawing code against a cairo bitmap context and gives back the drawn
// image, or its PNG or JPEG data. Synchronous, on the caller's thread; an
// exception the drawing code throws passes through.
//
// When no bitmap can be made for the size (a side larger than 32767 points
// or not a number), the drawing code does not run; when it leaves its
// context in an error state, what it drew is not used. The image then has
// no pixels, and there is no PNG or JPEG data.
class ImageRenderer final
{
public:
    using Context = ImageRendererContext;
    using Actions = std::function<void(ImageRendererContext&)>;

    static constexpr bool allowsImageOutput = true;

    // A renderer of that size with the format's opacity, scale and flipping;
    // without a format, not opaque, the main screen's scale and not flipped.
    // Throws std::invalid_argument "size cannot be zero" for a size of zero
    // width and zero height: callers pass a non-empty size.
    explicit ImageRenderer(const QSizeF& size, const std::optional<ImageRendererFormat>& format = std::nullopt);
    // The rectangle's size without a format; its origin plays no part.
    explicit ImageRenderer(const QRectF& bounds);

    const ImageRendererFormat& format() const { return m_format; }

    // The drawn image, of the format's size in points.
    Image image(const Actions& actions) const;
    // The drawn image as PNG data.
    std::optional<QByteArray> pngData(const Actions& actions) const;
    // The drawn image as JPEG data of that quality (0 to 1).
    std::optional<QByteArray> jpegData(double withCompressionQuality, const Actions& actions) const;

private:
    ImageRendererFormat m_format;
};
