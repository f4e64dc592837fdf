// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorTransform.h"

#include <lcms2.h>

#include "foundation/system/AppError.h"
#include "pipeline/IccProfile.h"

namespace
{

// Owns a Little CMS transform for float pixels: the constructor makes it from two open profiles
// and throws when the library returns null, run() applies it, and the deleter frees it with the
// object.
cmsUInt32Number lcmsFormat(ColorTransform::Format format)
{
    return format == ColorTransform::Format::rgbFloat ? TYPE_RGB_FLT : TYPE_Lab_FLT;
}

} // namespace

void ColorTransform::Deleter::operator()(void* handle) const { cmsDeleteTransform(handle); }

ColorTransform::ColorTransform(
    const IccProfile& input, Format inputFormat, const IccProfile& output, Format outputFormat)
    : m_handle(cmsCreateTransform(
        input.handle(), lcmsFormat(inputFormat), output.handle(), lcmsFormat(outputFormat), INTENT_PERCEPTUAL, 0))
{
    if (!m_handle)
        throw AppError(QStringLiteral("The colour transform cannot be made."));
}

void ColorTransform::run(const float* input, float* output, std::size_t pixelCount) const
{
    // The count is in pixels, not floats: a count of 2 reads six floats and writes six.
    cmsDoTransform(m_handle.get(), input, output, static_cast<cmsUInt32Number>(pixelCount));
}
