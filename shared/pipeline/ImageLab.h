// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include <QSize>

#include "foundation/image/Image.h"
#include "pipeline/Lab.h"
#include "pipeline/LabChannels.h"
#include "pipeline/Rgb.h"

class ColorTransform;

// Conversion of images between sRGB and CIE Lab with Little CMS, through the
// two sRGB profiles of version 4 in the application's resources
// ("sRGB_v4_ICC_preference.icc" for RGB to Lab, "sRGB_ICC_v4_Appearance.icc"
// for Lab to RGB) and the built-in Lab profile of version 4 (D50).
//
// Any thread; several callers may convert at once.
namespace ImageLab
{

// The Lab values of every pixel: red, green and blue (a grey pixel's value
// for all three) divided by 255 and transformed; alpha is ignored. Empty
// lists for an image without pixels. Throws AppError when the transform
// cannot be made.
LabChannels toLab(const Image& image);

// A new opaque RGBA image of size.width() x size.height() pixels from the
// first width x height entries of the lists: each pixel transformed to RGB,
// and each channel's byte the integer part of value x 255, clamped to 0 to
// 255. Throws AppError when a side is below 1, a list holds fewer entries
// than the image has pixels, or the transform cannot be made.
Image imageFromLab(const LabChannels& lab, QSize size);

// The RGB-to-Lab transform, made on the first call and kept for the life of
// the process (the first call that succeeds, when the profile is missing at
// first). Throws AppError when it cannot be made.
const ColorTransform& rgb2labTransform();
// The Lab-to-RGB transform, made and kept the same way.
const ColorTransform& lab2rgbTransform();

// One pixel to Lab: each channel divided by 255, then transformed.
Lab rgb2lab(const ColorTransform& transform, Rgb rgb);
// One pixel to red, green and blue floats, 0 to 1 for colours inside the
// sRGB gamut (outside that range for colours beyond it).
std::array<float, 3> lab2rgb(const ColorTransform& transform, Lab lab);

} // namespace ImageLab
