// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ImageCompare.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <vector>

namespace
{

// Compares 8-bit images for tests and generates pictures to compare. imagesMatch walks both
// matrices value by value and calls valuesAt only to word a failure, while meanAbsoluteDifference
// reduces a pair to one number. The generators each start a fresh random engine from the seed and
// draw in a fixed order, so adding, dropping or reordering draws changes the pictures tests rely
// on.
std::string valuesAt(const cv::Mat& m, int x, int y)
{
    std::ostringstream out;
    out << '(';
    const uchar* p = m.ptr<uchar>(y) + static_cast<size_t>(x) * m.channels();
    for (int c = 0; c < m.channels(); ++c)
        out << (c > 0 ? ", " : "") << int(p[c]);
    out << ')';
    return out.str();
}

} // namespace

::testing::AssertionResult imagesMatch(const cv::Mat& actual, const cv::Mat& expected, int tolerance)
{
    // Checked first because the loop below uses the size and channel count of actual to read both
    // matrices.
    if (actual.size() != expected.size() || actual.type() != expected.type()) {
        return ::testing::AssertionFailure() << "shape differs: actual " << actual.cols << "x" << actual.rows
                                             << " with " << actual.channels() << " channels, expected " << expected.cols
                                             << "x" << expected.rows << " with " << expected.channels() << " channels";
    }
    // The types are equal by now, so checking one depth covers both.
    if (actual.depth() != CV_8U)
        return ::testing::AssertionFailure() << "only 8-bit images are compared";
    for (int y = 0; y < actual.rows; ++y) {
        // The row pointer is fetched anew for each row, as a matrix may have padding between rows.
        const uchar* a = actual.ptr<uchar>(y);
        const uchar* e = expected.ptr<uchar>(y);
        for (int i = 0; i < actual.cols * actual.channels(); ++i) {
            if (std::abs(int(a[i]) - int(e[i])) > tolerance) {
                // The index counts channel values, not pixels: with 3 channels, i = 7 is channel 1
                // of pixel x = 2.
                const int x = i / actual.channels();
                return ::testing::AssertionFailure()
                    << "first difference beyond " << tolerance << " at (" << x << ", " << y << "): actual "
                    << valuesAt(actual, x, y) << ", expected " << valuesAt(expected, x, y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

double meanAbsoluteDifference(const cv::Mat& a, const cv::Mat& b)
{
    // Images that can't be compared, and empty ones, give a huge value, so a test that asks for a
    // small difference fails instead of passing by accident.
    if (a.size() != b.size() || a.type() != b.type() || a.empty())
        return 1e9;
    const cv::Scalar mean = cv::mean(cv::abs(a - b) + cv::abs(b - a));
    double sum = 0.0;
    // A cv::Scalar has four slots, so only those of real channels are summed.
    for (int c = 0; c < a.channels(); ++c)
        sum += mean[c];
    return sum / a.channels();
}

namespace TestImages
{

cv::Mat noise(int width, int height, int channels, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> value(0, 255);
    cv::Mat m(height, width, CV_MAKETYPE(CV_8U, channels));
    for (int y = 0; y < height; ++y) {
        uchar* p = m.ptr<uchar>(y);
        for (int i = 0; i < width * channels; ++i)
            p[i] = uchar(value(rng));
    }
    return m;
}

cv::Mat gradient(int width, int height, int channels, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> jitter(-3, 3);
    cv::Mat m(height, width, CV_MAKETYPE(CV_8U, channels));
    for (int y = 0; y < height; ++y) {
        uchar* p = m.ptr<uchar>(y);
        for (int x = 0; x < width; ++x) {
            // Integer ramps: the first runs from 40 to 210 across the width, so at width 101 and x
            // = 50 it is 40 + 170 * 50 / 100 = 125. The std::max calls avoid a division by zero
            // for images one pixel wide or high. There are four entries, so channels may be at
            // most 4.
            const int base[4] = { 40 + 170 * x / std::max(1, width - 1),
                40 + 170 * y / std::max(1, height - 1),
                200 - 150 * (x + y) / std::max(1, width + height - 2),
                255 * x / std::max(1, width - 1) };
            for (int c = 0; c < channels; ++c) {
                // Alpha gets no jitter and uses up no random number, so the colours of a 4-channel
                // picture equal those of the 3-channel one with the same seed.
                const int v = c == 3 ? base[3] : base[c] + jitter(rng);
                p[x * channels + c] = uchar(std::clamp(v, 0, 255));
            }
        }
    }
    return m;
}

cv::Mat palette(int width, int height, int channels, int colours, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> value(0, 255);
    std::vector<cv::Vec3b> table;
    for (int i = 0; i < colours; ++i)
        table.emplace_back(uchar(value(rng)), uchar(value(rng)), uchar(value(rng)));
    // The upper bound is inclusive, hence the - 1; colours must be at least 1 for the range to be
    // valid.
    std::uniform_int_distribution<int> pick(0, colours - 1);
    std::uniform_int_distribution<int> quarter(0, 3);
    cv::Mat m(height, width, CV_MAKETYPE(CV_8U, channels), cv::Scalar::all(0));
    constexpr int block = 3;
    for (int by = 0; by < height; by += block) {
        for (int bx = 0; bx < width; bx += block) {
            const cv::Vec3b c = table[size_t(pick(rng))];
            // Drawn once per block, so a block is transparent as a whole, with its colour zeroed
            // too. The draw happens only with 4 channels, which makes the colour sequence differ
            // from that of a 3-channel picture.
            const bool clear = channels == 4 && quarter(rng) == 0;
            // Blocks at the right and bottom edges are cut short: at width 10 the last one is a
            // single pixel wide.
            for (int y = by; y < std::min(height, by + block); ++y) {
                uchar* p = m.ptr<uchar>(y);
                for (int x = bx; x < std::min(width, bx + block); ++x) {
                    for (int k = 0; k < std::min(channels, 3); ++k)
                        p[x * channels + k] = clear ? 0 : c[k];
                    if (channels == 1)
                        p[x] = c[0];
                    if (channels == 4)
                        p[x * channels + 3] = clear ? 0 : 255;
                }
            }
        }
    }
    return m;
}

} // namespace TestImages
