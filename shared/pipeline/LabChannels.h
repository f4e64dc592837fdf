// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

// The Lab values of an image as three lists, one entry per pixel, pixels in
// row order (row 0 first, left to right): entry i of a w-pixel-wide image is
// row i / w, column i mod w.
struct LabChannels {
    std::vector<float> L;
    std::vector<float> a;
    std::vector<float> b;
};
