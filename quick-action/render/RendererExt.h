// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>

class Image;
class QScreen;

// The screen and image helpers the renderers use. Stateless; mainScreen and
// scale on the GUI thread, the encoders on any thread.
namespace RendererExt
{

// The primary screen; none without a GUI application or without screens.
QScreen* mainScreen();
// The screen's device pixel ratio; 1 for none.
double scale(const QScreen* screen);

// PNG data of the image; none when it has no pixels or the encoder fails.
std::optional<QByteArray> png(const Image& image);
// JPEG data of the image at that quality (0 to 1, clamped); transparent
// parts become black, as JPEG has no alpha. None in the same cases as png.
std::optional<QByteArray> jpg(const Image& image, double quality);

} // namespace RendererExt
