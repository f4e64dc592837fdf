// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QSize>
#include <QString>

#include "foundation/image/ByteSink.h"
#include "foundation/image/ImageFileType.h"
#include "foundation/image/ImageHeader.h"

class Image;
class Url;

// Reading and writing image files.
//
// Reads PNG, JPEG, TIFF, BMP, WebP, GIF (the first frame) and AVIF, always
// into RGB or RGBA, with the orientation the file records applied and the
// point size taken from its resolution. Writes PNG, JPEG, TIFF, BMP and GIF
// (WebP and AVIF have their own writers: WebPWriter, AVIFCoder). Every
// function is stateless and may run on any thread.
namespace ImageIO
{

// The largest image decoded, in pixels: 2^28 (16384 x 16384, 1 GiB as
// RGBA). A file whose header asks for more is refused before any pixel
// memory is taken, so a small hostile file cannot exhaust memory.
inline constexpr qint64 maxPixelCount = qint64(1) << 28;

// The decode budget: the most memory the decoder's full-size buffer of one
// image may take, 1 GiB (samples x bytes per sample x pixels, as the header
// describes the buffer). 8-bit images reach the pixel limit first; 16-bit
// RGBA stops at 2^27 pixels. Turning that buffer into 8-bit RGB or RGBA
// takes at most as much again, so one read peaks below twice the budget.
inline constexpr qint64 maxDecodedBytes = qint64(1) << 30;

// The bytes of the decoder's full-size buffer for an image with this header.
qint64 decodedByteCount(const ImageHeader& header);

// The image in a file. Throws ImageError with a text for users when the file
// is missing, not a regular file or unreadable, is not an image in a known
// format, is damaged or incomplete (a truncated file), or is larger than
// maxPixelCount or maxDecodedBytes. The header is checked before the data is
// read, and the size the decoder itself reads is checked again before it
// makes its full-size buffer.
Image read(const Url& url);
// The same for encoded data.
Image decode(const QByteArray& data);

// How many images read() and decode() have started to decode, on the calling
// thread and in the whole process. Views that must leave large pictures to
// their workers are checked with these.
qint64 decodeCountOnThisThread();
qint64 decodeCount();

// The header of an image file, read without decoding the pixels; none when
// the file is missing, is not a regular file (a pipe is never opened) or is
// not an image in a known format.
std::optional<ImageHeader> readHeader(const Url& url);
// The pixel width and height of the image in a file as read() gives it (the
// recorded orientation applied, so a portrait photo stored on its side is
// taller than wide), taken from its header without decoding the pixels;
// none for anything that is not an image.
std::optional<QSize> readPixelSize(const Url& url);

// The image encoded in that file type. compressionFactor (0 to 1) is the
// JPEG quality (factor x 100) and is ignored by the other types. JPEG has no
// alpha: transparent parts become black. GIF gets a palette of at most 256
// colours (exact when the image has no more) and 1-bit transparency. The
// resolution is recorded when it is not 72 dpi (PNG, JPEG, TIFF, BMP).
// None when the image has no pixels or the encoder fails.
std::optional<QByteArray> encode(const Image& image, ImageFileType type, double compressionFactor);
// The same, handed to sink piece by piece as it is made: PNG and JPEG are
// encoded straight from the image's rows in bounded memory (no copy of the
// pixels, no buffer of the whole file), the other types whole at the end.
// False when the image has no pixels, the encoder fails or the sink refused
// data.
bool encode(const Image& image, ImageFileType type, double compressionFactor, const ByteSink& sink);

// Writes data to the file atomically: a temporary file in the same folder,
// renamed over the destination once complete. Throws ImageError with a text
// for users on failure; no partial file is left and an existing file is kept.
void writeAtomically(const QByteArray& data, const Url& url);

} // namespace ImageIO
