// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

// What the benchmarks share: memory readings of this process and
// photograph-like test pictures.
namespace BenchSupport
{

// Resets the kernel's resident high-water mark of this process.
void resetPeakMemory();

// A field of /proc/self/status in megabytes ("VmHWM:" the peak resident
// memory since the last reset, "VmRSS:" the current one); 0 when absent.
double memoryMegabytes(const char* field);

// The peak resident memory since the last reset, in megabytes.
double peakMegabytes();

// A photograph-like 8-bit BGR picture: smooth ramps across the whole picture
// with fine noise, the same for the same size and seed.
cv::Mat photoPixels(int width, int height, unsigned seed);

} // namespace BenchSupport
