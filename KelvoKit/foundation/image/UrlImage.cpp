// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlImage.h"

#include "foundation/image/ImageIO.h"

namespace UrlExt
{

// Tells an image's type from the URL's path extension alone, and its dimensions by asking ImageIO,
// with (0, 0) standing for failure.
ImageFileType imageFileType(const Url& url) { return ImageFileTypes::fromPathExtension(url.pathExtension()); }

bool isAvif(const Url& url) { return url.pathExtension().toLower() == QLatin1String("avif"); }

QSize getDimensions(const Url& url) { return ImageIO::readPixelSize(url).value_or(QSize(0, 0)); }

} // namespace UrlExt
