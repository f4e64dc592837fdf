// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The bitmap file types the image writer produces.
enum class ImageFileType {
    tiff,
    bmp,
    gif,
    jpeg,
    png,
};

namespace ImageFileTypes
{

// The type a lower-cased path extension stands for: "png", "jpeg" and "jpg",
// "bmp", "tiff" and "tif", "gif"; png for every other extension (so a file
// named result.webp receives PNG data from the generic writer).
ImageFileType fromPathExtension(const QString& pathExtension);

// The type's name as diagnostic lines print it ("png", "jpeg", ...).
QString name(ImageFileType type);

} // namespace ImageFileTypes
