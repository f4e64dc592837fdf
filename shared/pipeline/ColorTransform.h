// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>

class IccProfile;

// A Little CMS transform between two profiles, perceptual intent, no flags;
// deleted with the object. Pixels are three 32-bit floats in both formats.
//
// run() may be called from several threads at once: Little CMS keeps no
// per-call state in a transform of floating-point formats (its cache serves
// only 8- and 16-bit formats).
class ColorTransform final
{
public:
    enum class Format {
        // Red, green, blue, 0 to 1.
        rgbFloat,
        // L 0 to 100; a and b signed.
        labFloat,
    };

    // The profiles may be closed once the transform exists. Throws AppError
    // when Little CMS cannot make the transform.
    ColorTransform(const IccProfile& input, Format inputFormat, const IccProfile& output, Format outputFormat);

    // Transforms pixelCount interleaved pixels from input to output.
    void run(const float* input, float* output, std::size_t pixelCount) const;

private:
    struct Deleter {
        void operator()(void* handle) const;
    };

    std::unique_ptr<void, Deleter> m_handle;
};
