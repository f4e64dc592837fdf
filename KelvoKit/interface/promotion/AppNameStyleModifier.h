// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interface/promotion/TavelinAppsViewDisplayPlace.h"

class QWidget;

// The look of an application's name on a promotion card: 4 pixels of space
// above it, and the title-2 text style on every place but tiny, where the
// surrounding font stays.
struct AppNameStyleModifier {
    TavelinAppsViewDisplayPlace place = TavelinAppsViewDisplayPlace::singleWin;

    // Gives the name its look and returns it. Main thread.
    QWidget* apply(QWidget* name) const;
};
