// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One pixel in CIE Lab as Little CMS gives it: L from 0 to 100, a and b signed.
struct Lab {
    float L = 0.0F;
    float a = 0.0F;
    float b = 0.0F;
};
