// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaletteQuantizer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace
{

// Five bits leave 32 levels per channel, so the histogram has 32 x 32 x 32 = 32768 bins.
constexpr int histogramBits = 5;
constexpr int histogramSize = 1 << (3 * histogramBits);
// Finer than the histogram: 64 levels per channel, 262144 entries in the lookup cache of
// quantize().
constexpr int cacheBits = 6;

// One histogram cell. The key only steers the splitting; sum adds up the full 8-bit values, so a
// palette entry is a true mean and not limited to 32 levels.
struct Bin {
    std::array<int, 3> key {}; // 5-bit channel values
    uint64_t count = 0;
    std::array<uint64_t, 3> sum {};
};

// A group of histogram bins that ends up as one palette entry. The other fields are derived from
// bins and go stale when bins change, so measure() must run again after every split.
struct Box {
    std::vector<Bin> bins;
    uint64_t population = 0;
    int longestAxis = 0;
    int range = 0;

    void measure()
    {
        population = 0;
        range = 0;
        // Keys lie within 0 to 31, so the first bin replaces these start values. Without bins hi -
        // lo stays negative and the range remains 0.
        std::array<int, 3> lo { 255, 255, 255 };
        std::array<int, 3> hi { 0, 0, 0 };
        for (const Bin& b : bins) {
            population += b.count;
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], b.key[c]);
                hi[c] = std::max(hi[c], b.key[c]);
            }
        }
        for (int c = 0; c < 3; ++c) {
            // The strict comparison gives a tie to the earlier channel, red before green before
            // blue.
            if (hi[c] - lo[c] > range) {
                range = hi[c] - lo[c];
                longestAxis = c;
            }
        }
    }

    // A score of 0 marks a box that cannot be split. Two different bins differ in at least one key
    // channel, so a populated box with two or more bins scores above 0.
    uint64_t score() const { return bins.size() < 2 ? 0 : population * uint64_t(range); }
};

// A grey pixel is spread over all three channels; a fourth channel is ignored here, so callers
// test transparentAt() first.
cv::Vec3b rgbAt(const cv::Mat& pixels, int x, int y)
{
    const uchar* p = pixels.ptr<uchar>(y) + ptrdiff_t(x) * pixels.channels();
    if (pixels.channels() == 1)
        return { p[0], p[0], p[0] };
    return { p[0], p[1], p[2] };
}

bool transparentAt(const cv::Mat& pixels, int x, int y)
{
    // The channel count is tested first because offset 3 belongs to the next pixel, or lies past
    // the row, in images with fewer channels.
    return pixels.channels() == 4 && pixels.ptr<uchar>(y)[ptrdiff_t(x) * 4 + 3] < 128;
}

// Gives each colour a unique 24-bit key. exactColours() and the index lookup in quantize() must
// use the same packing.
uint32_t packed(cv::Vec3b c) { return (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2]; }

// The distinct colours of the opaque pixels, or nothing when there are more than limit.
std::vector<cv::Vec3b> exactColours(const cv::Mat& pixels, int limit)
{
    std::unordered_map<uint32_t, bool> seen;
    std::vector<cv::Vec3b> colours;
    for (int y = 0; y < pixels.rows; ++y) {
        for (int x = 0; x < pixels.cols; ++x) {
            if (transparentAt(pixels, x, y))
                continue;
            const cv::Vec3b c = rgbAt(pixels, x, y);
            if (seen.emplace(packed(c), true).second) {
                // Checked only when a new colour turns up, so exactly limit colours still pass.
                // The empty result also occurs when no pixel is opaque; quantize() tells the two
                // cases apart by the coverage.
                if (int(colours.size()) == limit)
                    return {};
                colours.push_back(c);
            }
        }
    }
    return colours;
}

std::vector<cv::Vec3b> medianCut(const cv::Mat& pixels, int limit)
{
    std::vector<Bin> histogram(histogramSize);
    for (int y = 0; y < pixels.rows; ++y) {
        for (int x = 0; x < pixels.cols; ++x) {
            if (transparentAt(pixels, x, y))
                continue;
            const cv::Vec3b c = rgbAt(pixels, x, y);
            constexpr int shift = 8 - histogramBits;
            // For the colour (255, 128, 7) the 5-bit values are 31, 16 and 0, and the index is 31
            // x 1024 + 16 x 32 + 0 = 32256.
            const int index
                = ((c[0] >> shift) << (2 * histogramBits)) | ((c[1] >> shift) << histogramBits) | (c[2] >> shift);
            Bin& bin = histogram[size_t(index)];
            bin.key = { c[0] >> shift, c[1] >> shift, c[2] >> shift };
            ++bin.count;
            for (int k = 0; k < 3; ++k)
                bin.sum[k] += c[k];
        }
    }
    std::vector<Box> boxes(1);
    for (const Bin& b : histogram) {
        if (b.count > 0)
            boxes[0].bins.push_back(b);
    }
    boxes[0].measure();
    while (int(boxes.size()) < limit) {
        const auto it = std::max_element(
            boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.score() < b.score(); });
        // The best box cannot be split, so none can; the palette then stays smaller than the
        // limit.
        if (it->score() == 0)
            break;
        // This reference is valid only until push_back() below, which may move the boxes, so the
        // lower half must be finished before then.
        Box& box = *it;
        const int axis = box.longestAxis;
        std::sort(
            box.bins.begin(), box.bins.end(), [axis](const Bin& a, const Bin& b) { return a.key[axis] < b.key[axis]; });
        uint64_t running = 0;
        size_t cut = 1;
        // Stops one bin early so that the upper half is never empty. With counts 1, 1 and 8 the
        // half of 10 is not reached, cut ends at 2 and the last bin stands alone.
        for (size_t i = 0; i + 1 < box.bins.size(); ++i) {
            running += box.bins[i].count;
            cut = i + 1;
            if (running * 2 >= box.population)
                break;
        }
        Box upper;
        upper.bins.assign(box.bins.begin() + ptrdiff_t(cut), box.bins.end());
        box.bins.resize(cut);
        box.measure();
        upper.measure();
        boxes.push_back(std::move(upper));
    }
    std::vector<cv::Vec3b> palette;
    for (const Box& box : boxes) {
        std::array<uint64_t, 3> sum {};
        for (const Bin& b : box.bins) {
            for (int k = 0; k < 3; ++k)
                sum[k] += b.sum[k];
        }
        // Guards the divisions: the first box has no bins when no pixel is opaque. Adding half the
        // population rounds to nearest, so a sum of 7 over 2 pixels gives 4.
        if (box.population > 0) {
            palette.emplace_back(uchar((sum[0] + box.population / 2) / box.population),
                uchar((sum[1] + box.population / 2) / box.population),
                uchar((sum[2] + box.population / 2) / box.population));
        }
    }
    return palette;
}

// Compares squared RGB distances, at most 3 x 255 x 255 = 195075, which fits an int. On a tie the
// lowest index wins.
int nearest(const std::vector<cv::Vec3b>& palette, cv::Vec3b c)
{
    int best = 0;
    int bestDistance = INT32_MAX;
    for (size_t i = 0; i < palette.size(); ++i) {
        int d = 0;
        for (int k = 0; k < 3; ++k) {
            const int diff = int(palette[i][k]) - int(c[k]);
            d += diff * diff;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

struct Coverage {
    bool anyTransparent = false;
    bool anyOpaque = false;
};

// Stops at the first pixel that completes the pair; an image without pixels leaves both flags
// false.
Coverage coverageOf(const cv::Mat& pixels)
{
    Coverage coverage;
    for (int y = 0; y < pixels.rows; ++y) {
        for (int x = 0; x < pixels.cols; ++x) {
            (transparentAt(pixels, x, y) ? coverage.anyTransparent : coverage.anyOpaque) = true;
            if (coverage.anyTransparent && coverage.anyOpaque)
                return coverage;
        }
    }
    return coverage;
}

} // namespace

PaletteQuantizer::Result PaletteQuantizer::quantize(const cv::Mat& pixels, int maxColours)
{
    Result result;
    const Coverage coverage = coverageOf(pixels);
    const bool transparent = coverage.anyTransparent;
    // The transparent entry takes one place, so 256 colours leave 255 opaque ones and every index
    // still fits a byte.
    const int limit = std::clamp(maxColours, 2, 256) - (transparent ? 1 : 0);
    result.indices.create(pixels.rows, pixels.cols, CV_8UC1);

    std::vector<cv::Vec3b> exact = exactColours(pixels, limit);
    // No colours at all only when every pixel is transparent.
    const bool isExact = !exact.empty() || !coverage.anyOpaque;
    result.palette = isExact ? std::move(exact) : medianCut(pixels, limit);
    if (result.palette.empty())
        result.palette.emplace_back(0, 0, 0); // everything transparent
    // Appended last, so the opaque entries keep their indices. A wholly transparent image ends up
    // with two black entries and a transparentIndex of 1.
    if (transparent) {
        result.transparentIndex = int(result.palette.size());
        result.palette.emplace_back(0, 0, 0);
    }
    const int opaqueCount = int(result.palette.size()) - (transparent ? 1 : 0);
    // nearest() searches this copy without the transparent entry; otherwise a dark opaque pixel
    // could match its black and turn transparent.
    const std::vector<cv::Vec3b> opaque(result.palette.begin(), result.palette.begin() + opaqueCount);

    std::unordered_map<uint32_t, uchar> exactIndex;
    if (isExact) {
        for (int i = 0; i < opaqueCount; ++i)
            exactIndex.emplace(packed(opaque[size_t(i)]), uchar(i));
    }
    // -1 means not looked up yet, which is why the elements are wider than the byte indices of 0
    // to 255 they hold.
    std::vector<int16_t> cache(isExact ? 0 : size_t(1) << (3 * cacheBits), -1);
    for (int y = 0; y < pixels.rows; ++y) {
        uchar* out = result.indices.ptr<uchar>(y);
        for (int x = 0; x < pixels.cols; ++x) {
            if (transparent && transparentAt(pixels, x, y)) {
                out[x] = uchar(result.transparentIndex);
                continue;
            }
            const cv::Vec3b c = rgbAt(pixels, x, y);
            if (isExact) {
                // at() finds every opaque pixel, since exactColours() visited the same pixels with
                // the same transparency test.
                out[x] = exactIndex.at(packed(c));
                continue;
            }
            constexpr int shift = 8 - cacheBits;
            const size_t key = (size_t(c[0] >> shift) << (2 * cacheBits)) | (size_t(c[1] >> shift) << cacheBits)
                | size_t(c[2] >> shift);
            if (cache[key] < 0) {
                constexpr int half = 1 << (shift - 1);
                // The cell's middle is looked up instead of the pixel, so the result does not
                // depend on which pixel came first. A channel value of 200 lies in the cell 200 to
                // 203, whose centre is 202.
                const cv::Vec3b centre(uchar(((c[0] >> shift) << shift) + half),
                    uchar(((c[1] >> shift) << shift) + half),
                    uchar(((c[2] >> shift) << shift) + half));
                cache[key] = int16_t(nearest(opaque, centre));
            }
            out[x] = uchar(cache[key]);
        }
    }
    return result;
}
