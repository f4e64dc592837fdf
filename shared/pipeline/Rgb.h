// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One pixel's colour: red, green and blue, each 0 to 255.
struct Rgb {
    float red = 0.0F;
    float green = 0.0F;
    float blue = 0.0F;
};
