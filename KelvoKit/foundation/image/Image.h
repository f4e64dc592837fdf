// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <opencv2/core.hpp>

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "foundation/image/ImageFileType.h"

class QImage;
class Url;

// An image: 8-bit pixels and a point size.
//
// The pixels are a cv::Mat of CV_8UC1 (grey, a monochrome bitmap such as a
// mask), CV_8UC3 (RGB) or CV_8UC4 (RGBA, straight alpha), rows top to bottom.
// Images read from files are always RGB or RGBA. The pixels are shared
// between copies and never written after construction: every operation
// returns a new image, so copies are cheap and safe to hand to other threads.
//
// The point size is kept apart from the pixel size: points = pixels x 72 /
// the file's dots per inch (72 when the file records none). Operations that
// take a size for the image itself take points; sizeReal() is the pixel size.
// The filter operations (the second group below) and the bitmap operations of
// ImageExt work on pixels and return images whose point size equals their
// pixel size.
//
// Failures are reported as the operations say: no image (none), the receiver
// unchanged, an empty image, or a diagnostic line (DiagnosticPrint). Nothing
// here keeps state; every member may be called on any thread.
class Image final
{
public:
    enum class ScalingMode {
        aspectFill = 0,
        aspectFit = 1,
    };

    // An image without pixels and of zero size.
    Image() = default;
    // Takes the pixels (see above); the point size defaults to the pixel size.
    // Throws std::invalid_argument for any other pixel layout.
    explicit Image(cv::Mat pixels, std::optional<QSizeF> pointSize = std::nullopt);
    // An image of that point size without pixels: a canvas nothing was drawn on.
    static Image withSize(QSizeF size);
    // A deep copy of a QImage, as RGB or RGBA (grey images become RGB).
    static Image fromQImage(const QImage& image);
    // The image in a file, orientation applied; none when the file is missing
    // or is not a readable image (ImageIO::read says why).
    static std::optional<Image> contentsOf(const Url& url);
    // The image encoded in data; none when it does not decode.
    static std::optional<Image> fromData(const QByteArray& data);

    bool hasPixels() const { return !m_pixels.empty(); }
    // The shared pixels; empty when the image has none. Never write through them.
    const cv::Mat& pixels() const { return m_pixels; }
    int channels() const { return m_pixels.empty() ? 0 : m_pixels.channels(); }
    bool hasAlpha() const { return channels() == 4; }
    // A deep copy as QImage (Grayscale8, RGB888 or RGBA8888, the dots per
    // metre set from the point size); a null QImage when there are no pixels.
    QImage toQImage() const;
    // A one-line description for diagnostic lines.
    QString description() const;

    // --- Sizes, views, encoding and writing ---------------------------------

    // The size in points.
    QSizeF size() const { return m_size; }
    double width() const { return m_size.width(); }
    double height() const { return m_size.height(); }
    // The pixel size; the point size when the image has no pixels.
    QSizeF sizeReal() const;

    // The bitmap (pixels at their own size, point size = pixel size); none
    // without pixels.
    std::optional<Image> asCGImage() const;
    // The same bitmap, as input for the filter operations.
    std::optional<Image> asCIImage() const;
    // An image of the filter result, its point size its pixel size.
    static Image fromCIImage(const Image& ciImage);

    // PNG data of the image; none without pixels.
    std::optional<QByteArray> PNGRepresentation() const;
    // The same PNG data (kept for callers that asked for the uncompressed
    // intermediate; there is none here).
    std::optional<QByteArray> PNGRepresentationV2() const;
    // Write PNGRepresentation() to the URL atomically. Throw
    // ImageExtensionError(unwrappingPNGRepresentationFailed) without writing
    // when there is no PNG data, and ImageError when the write fails (the
    // destination is then untouched).
    void savePngTo(const Url& url) const;
    void savePngToV2(const Url& url) const;

    // The image encoded in that type (compressionFactor is the JPEG quality,
    // 0 to 1) and decoded again. When it cannot be encoded, prints the
    // re-encoding line and returns the receiver; when the data does not
    // decode, returns the receiver silently.
    Image rebuildImage(ImageFileType toType, double compressionFactor) const;
    // The same, with the file type the URL's path extension names.
    Image rebuildImage(const Url& toType, double compressionFactor) const;
    // Encodes the image in the file type the URL's path extension names and
    // writes it atomically (temporary file in the same folder, renamed into
    // place). Returns whether the file was written; on failure prints one
    // diagnostic line, leaves no partial file and keeps an existing one.
    bool writeImage(const Url& toURL, double compressionFactor) const;

    // The whole image drawn into an image of that point size (as many pixels
    // as points, rounded); the aspect ratio is not kept. None without pixels
    // or for an empty or non-finite size.
    std::optional<Image> resize(QSizeF withSize) const;
    // resize(withSize) to a square whose side is the smaller pixel dimension:
    // the whole picture squeezed into the square, nothing cut off.
    std::optional<Image> resizeBestSquare() const;

    // --- Resizing, cropping and scaling -------------------------------------

    // cropping(to) of the square of the smaller pixel side at the top-left corner.
    std::optional<Image> resizeBestSquareCrop() const;
    // The part of the bitmap inside the rectangle (pixels, origin at the first
    // row), clipped to the bitmap; an empty image of the rectangle's size when
    // nothing is inside or there is no bitmap.
    Image cropping(QRectF to) const;
    // resize(withSize) by the larger of the two side ratios (the result covers
    // the target), sides rounded down.
    std::optional<Image> resizeMaintainingAspectRatio(QSizeF withSize) const;
    // The centre of the aspect-filled image, cut to the target size.
    std::optional<Image> crop(QSizeF size) const;
    // The aspect-filled image scaled to the target size (not a centre crop:
    // the whole aspect-filled picture is squeezed in).
    std::optional<Image> cropToSize(QSizeF toSize) const;
    // The whole image drawn into an image of that point size with high-quality
    // interpolation; a transparent image of that size when there are no pixels.
    Image resizeImage(double width, double height) const;
    // The same drawing, under the name of callers that want it deferred
    // (every drawing here is made at once).
    Image resizeImageV2(double width, double height) const;
    // The image drawn into a new RGBA bitmap of trunc(width) x trunc(height)
    // pixels whose point size is `to`; none when either is below 1.
    std::optional<Image> resized(QSizeF to) const;
    // The image filled (cropped at the overflowing sides) or fitted (with
    // transparent margins), centred in a canvas of that size; an empty image
    // when there is nothing to draw.
    Image scaled(QSizeF to, ScalingMode scalingMode) const;
    // scaled(to a square of the larger side, aspectFit).
    Image scaledFit() const;

    // --- Filters (sizes in pixels) ------------------------------------------

    // Lanczos scaling to exactly width x height pixels (rounded): scale =
    // height / pixel height, aspect ratio = width / (pixel width x scale).
    // The receiver when the size is not positive and finite.
    Image resize(double width, double height) const;
    // Uniform Lanczos scaling by the larger of the two side ratios; the
    // result covers the target and nothing is cut off. The receiver when the
    // scale is not positive and finite.
    Image resizeCut(double width, double height) const;
    // Gaussian blur (inputRadius is the standard deviation in pixels), alpha
    // unpremultiplied and then set to one, cut to the receiver's size: pixels
    // near the borders keep their full colour. A radius of 0 or less (or not
    // finite) returns the image unchanged. None without pixels.
    std::optional<Image> blurredImageWithClippedEdges(double inputRadius) const;
    // The colour-inverted image (alpha kept); none without pixels.
    std::optional<Image> invertMask() const;
    // Scale by (scale, scale) and write as PNG (quality unused) or as JPEG
    // (quality 0 to 1); a failure prints "[warning] write png file failed. "
    // or "[warning] write jpg file failed. " and the reason.
    void saveToPNG(const Url& pngFileURL, float scale, float quality) const;
    void saveToJPG(const Url& jpgFileURL, float scale, float quality) const;
    // The colour-inverted image with the receiver's point size; none without pixels.
    std::optional<Image> invertedImage() const;
    // The receiver's bitmap shown through the mask's luminance (ImageExt::masked).
    // The receiver unchanged when either image has no pixels.
    Image maskImage(const Image& withMask) const;

private:
    cv::Mat m_pixels;
    QSizeF m_size { 0.0, 0.0 };
};
