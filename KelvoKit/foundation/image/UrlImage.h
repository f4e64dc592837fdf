// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

#include "foundation/image/ImageFileType.h"
#include "foundation/url/Url.h"

// Image facts of a URL. Any thread.
namespace UrlExt
{

// The bitmap type the path extension stands for (ImageFileTypes::
// fromPathExtension: "tif" and "tiff" are TIFF, unknown extensions PNG).
ImageFileType imageFileType(const Url& url);
// The lower-cased path extension is "avif".
bool isAvif(const Url& url);
// The pixel width and height of the image as it will be processed (the
// recorded orientation applied), read from the file's header without
// decoding the pixels; (0, 0) for anything that is not a readable image.
QSize getDimensions(const Url& url);

} // namespace UrlExt
