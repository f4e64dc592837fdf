// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSupport.h"

#include <fstream>
#include <random>
#include <string>

namespace BenchSupport
{

// Reads this process's memory figures from Linux's /proc and makes repeatable noisy pictures; a
// peak counts from the last reset, so the reset goes before the measured work.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double memoryMegabytes(const char* field)
{
    const std::string prefix(field);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The field must include its colon: stod then skips the blanks and stops at the unit, so
        // "VmHWM: 20480 kB" gives 20.0.
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    }
    return 0.0;
}

double peakMegabytes() { return memoryMegabytes("VmHWM:"); }

cv::Mat photoPixels(int width, int height, unsigned seed)
{
    cv::Mat pixels(height, width, CV_8UC3);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> jitter(-6, 6);
    for (int y = 0; y < height; ++y) {
        auto* row = pixels.ptr<cv::Vec3b>(y);
        for (int x = 0; x < width; ++x) {
            // Multiplying before the integer division keeps the ramp: at width 4000, x = 2000
            // gives 30 + 100, give or take 6.
            row[x] = cv::Vec3b(cv::saturate_cast<uchar>(30 + 200 * x / width + jitter(rng)),
                cv::saturate_cast<uchar>(40 + 200 * y / height + jitter(rng)),
                cv::saturate_cast<uchar>(220 - 175 * (x + y) / (width + height) + jitter(rng)));
        }
    }
    return pixels;
}

} // namespace BenchSupport
