// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageLab.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "foundation/system/AppError.h"
#include "foundation/system/Bundle.h"
#include "pipeline/ColorTransform.h"
#include "pipeline/IccProfile.h"

namespace
{

// Converts between 8-bit pixels and separate float planes of L, a and b. Both image conversions
// work row by row: a row is interleaved into a float buffer, run through a colour transform, and
// split or packed into its destination. Bands of rows run in parallel and share one transform per
// direction, which is built on first use and then kept. The two directions load different RGB
// profiles, so a round trip need not return the same bytes.
constexpr float kByteScale = 255.0F;

IccProfile resourceProfile(const QString& name)
{
    const auto url = Bundle::main().url(name, QStringLiteral("icc"));
    if (!url) {
        throw AppError(
            QStringLiteral("The colour profile %1.icc is missing from the application's resources.").arg(name));
    }
    return IccProfile::open(url->path());
}

// The byte of a channel value in 0 to 1: the integer part of value x 255,
// clamped; not-a-number gives 0.
std::uint8_t channelByte(float value)
{
    const float scaled = value * kByteScale;
    // The negated test also catches not-a-number, for which every comparison is false; converting
    // it to an integer would be undefined.
    if (!(scaled > 0.0F))
        return 0;
    // Truncates and does not round: 0.5 becomes 127.5 and then 127. Testing the upper bound first
    // keeps values too large for a byte, infinity included, out of the cast.
    return scaled < kByteScale ? static_cast<std::uint8_t>(scaled) : std::uint8_t(255);
}

// Runs body(firstRow, endRow) over bands of rows, spread over OpenCV's
// thread pool: each band converts its rows with buffers of its own.
template <typename Body> void forRowBands(int rows, const Body& body)
{
    // Capturing the body by reference is sound because parallel_for_ returns only after the bands
    // are done.
    cv::parallel_for_(cv::Range(0, rows), [&body](const cv::Range& band) { body(band.start, band.end); });
}

} // namespace

namespace ImageLab
{

LabChannels toLab(const Image& image)
{
    // Fetched before the pixel check and outside the bands, so a missing profile throws on the
    // calling thread, even for an image without pixels.
    const ColorTransform& transform = rgb2labTransform();
    LabChannels lab;
    if (!image.hasPixels())
        return lab;
    const cv::Mat& pixels = image.pixels();
    const auto width = std::size_t(pixels.cols);
    const auto step = std::size_t(pixels.channels());
    // Grey pixels repeat their single value as red, green and blue; a fourth channel is stepped
    // over and has no effect on the result.
    const bool grey = step == 1;
    const std::size_t count = pixels.total();
    lab.L.resize(count);
    lab.a.resize(count);
    lab.b.resize(count);
    forRowBands(pixels.rows, [&](int firstRow, int endRow) {
        std::vector<float> rgbRow(width * 3);
        std::vector<float> labRow(width * 3);
        for (int row = firstRow; row < endRow; ++row) {
            const std::uint8_t* source = pixels.ptr<std::uint8_t>(row);
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint8_t* pixel = source + x * step;
                rgbRow[3 * x] = float(pixel[0]) / kByteScale;
                rgbRow[3 * x + 1] = float(pixel[grey ? 0 : 1]) / kByteScale;
                rgbRow[3 * x + 2] = float(pixel[grey ? 0 : 2]) / kByteScale;
            }
            transform.run(rgbRow.data(), labRow.data(), width);
            // The planes have no padding between rows: at width 100, row 2 starts at index 200.
            // Bands therefore write separate ranges and need no lock.
            const std::size_t first = std::size_t(row) * width;
            for (std::size_t x = 0; x < width; ++x) {
                lab.L[first + x] = labRow[3 * x];
                lab.a[first + x] = labRow[3 * x + 1];
                lab.b[first + x] = labRow[3 * x + 2];
            }
        }
    });
    return lab;
}

Image imageFromLab(const LabChannels& lab, QSize size)
{
    const ColorTransform& transform = lab2rgbTransform();
    const int width = size.width();
    const int height = size.height();
    // Must come before the conversion to size_t, where a negative side would wrap to a huge count.
    if (width < 1 || height < 1)
        throw AppError(QStringLiteral("An image of %1 x %2 pixels cannot be made.").arg(width).arg(height));
    const std::size_t count = std::size_t(width) * std::size_t(height);
    // The bands index the planes unchecked, so short ones are refused here; values beyond the
    // count are ignored.
    if (lab.L.size() < count || lab.a.size() < count || lab.b.size() < count) {
        throw AppError(
            QStringLiteral("The Lab values do not cover an image of %1 x %2 pixels.").arg(width).arg(height));
    }

    // The matrix starts uninitialised; the loops below write all four bytes of each pixel.
    cv::Mat pixels(height, width, CV_8UC4);
    const auto rowLength = std::size_t(width);
    forRowBands(height, [&](int firstRow, int endRow) {
        std::vector<float> labRow(rowLength * 3);
        std::vector<float> rgbRow(rowLength * 3);
        for (int row = firstRow; row < endRow; ++row) {
            const std::size_t first = std::size_t(row) * rowLength;
            for (std::size_t x = 0; x < rowLength; ++x) {
                labRow[3 * x] = lab.L[first + x];
                labRow[3 * x + 1] = lab.a[first + x];
                labRow[3 * x + 2] = lab.b[first + x];
            }
            transform.run(labRow.data(), rgbRow.data(), rowLength);
            std::uint8_t* target = pixels.ptr<std::uint8_t>(row);
            for (std::size_t x = 0; x < rowLength; ++x) {
                target[4 * x] = channelByte(rgbRow[3 * x]);
                target[4 * x + 1] = channelByte(rgbRow[3 * x + 1]);
                target[4 * x + 2] = channelByte(rgbRow[3 * x + 2]);
                target[4 * x + 3] = 255;
            }
        }
    });
    return Image(pixels);
}

const ColorTransform& rgb2labTransform()
{
    // Initialisation of a local static is thread-safe and happens once. If a profile cannot be
    // loaded, the exception leaves it unbuilt and the next call tries again.
    static const ColorTransform transform(resourceProfile(QStringLiteral("sRGB_v4_ICC_preference")),
        ColorTransform::Format::rgbFloat,
        IccProfile::lab4(),
        ColorTransform::Format::labFloat);
    return transform;
}

const ColorTransform& lab2rgbTransform()
{
    static const ColorTransform transform(IccProfile::lab4(),
        ColorTransform::Format::labFloat,
        resourceProfile(QStringLiteral("sRGB_ICC_v4_Appearance")),
        ColorTransform::Format::rgbFloat);
    return transform;
}

Lab rgb2lab(const ColorTransform& transform, Rgb rgb)
{
    // Takes channels on the 0 to 255 scale, so 51 enters the transform as 0.2.
    const float input[3] = { rgb.red / kByteScale, rgb.green / kByteScale, rgb.blue / kByteScale };
    float output[3] = {};
    transform.run(input, output, 1);
    return { output[0], output[1], output[2] };
}

std::array<float, 3> lab2rgb(const ColorTransform& transform, Lab lab)
{
    const float input[3] = { lab.L, lab.a, lab.b };
    std::array<float, 3> output {};
    transform.run(input, output.data(), 1);
    // These are the transform's own floats, neither clamped nor multiplied by 255, so they need
    // scaling before they can go back into rgb2lab.
    return output;
}

} // namespace ImageLab
