// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interface/promotion/TavelinAppsViewDisplayPlace.h"

class TextView;

// The look of an application's subtitle on a promotion card: the secondary
// text colour, and on tiny the footnote style in at most 4 lines, elsewhere
// the body style in at most 2.
struct AppSubtitleStyleModifier {
    TavelinAppsViewDisplayPlace place = TavelinAppsViewDisplayPlace::singleWin;

    // Gives the subtitle its look and returns it. Main thread.
    TextView* apply(TextView* subtitle) const;
};
