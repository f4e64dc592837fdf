// SPDX-License-Identifier: GPL-3.0-or-later
#include "RendererExt.h"

#include <QGuiApplication>
#include <QScreen>

#include "foundation/image/Image.h"
#include "foundation/image/ImageIO.h"

namespace RendererExt
{

// Finds the main screen and its scale, and hands image encoding to ImageIO.
QScreen* mainScreen()
{
    // The cast gives null for a plain QCoreApplication and for no application at all, so
    // primaryScreen is asked only when a GUI application exists.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}

double scale(const QScreen* screen) { return screen ? screen->devicePixelRatio() : 1.0; }

std::optional<QByteArray> png(const Image& image) { return ImageIO::encode(image, ImageFileType::png, 1.0); }

std::optional<QByteArray> jpg(const Image& image, double quality)
{
    return ImageIO::encode(image, ImageFileType::jpeg, quality);
}

} // namespace RendererExt
