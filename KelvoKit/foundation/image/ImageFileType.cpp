// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFileType.h"

namespace ImageFileTypes
{

// Maps path extensions to the image writer's types and types to printable names. Both directions
// end in png as the fallback, so neither can fail.
ImageFileType fromPathExtension(const QString& pathExtension)
{
    // Lower-casing here lets "JPG" match too.
    const QString ext = pathExtension.toLower();
    if (ext == QLatin1String("jpeg") || ext == QLatin1String("jpg"))
        return ImageFileType::jpeg;
    if (ext == QLatin1String("bmp"))
        return ImageFileType::bmp;
    if (ext == QLatin1String("tiff") || ext == QLatin1String("tif"))
        return ImageFileType::tiff;
    if (ext == QLatin1String("gif"))
        return ImageFileType::gif;
    // An empty extension also ends here.
    return ImageFileType::png;
}

QString name(ImageFileType type)
{
    switch (type) {
    case ImageFileType::tiff:
        return QStringLiteral("tiff");
    case ImageFileType::bmp:
        return QStringLiteral("bmp");
    case ImageFileType::gif:
        return QStringLiteral("gif");
    case ImageFileType::jpeg:
        return QStringLiteral("jpeg");
    case ImageFileType::png:
        break;
    }
    // Keeping png outside the switch gives every path a return value.
    return QStringLiteral("png");
}

} // namespace ImageFileTypes
