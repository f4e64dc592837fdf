// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QSizeF>

#include "interface/theme/Color.h"

// The look of a progress overlay (HUDViewModifier). Callers fill in every
// field; the values here only keep an unfilled record harmless. Lengths are
// in pixels; colours are resolved at every paint.
struct HUDOptions {
    // Whether the panel may show the spinner (HUDManager::showsProgress()
    // must allow it too).
    bool showsProgressView = false;
    // Kept with the options; nothing draws with it.
    Color progressViewForegroundColor;
    // The message's font and colour.
    QFont font;
    Color foregroundColor;
    // The panel's fill.
    Color backgroundColor;
    // Room above and below, and left and right, of the panel's content,
    // inside the panel.
    double verticalPadding = 0;
    double horizontalPadding = 0;
    // Room kept free left and right of the panel, outside it.
    double hudHorizontalPadding = 0;
    double cornerRadius = 0;
    Color shadowColor;
    double shadowRadius = 0;
    QSizeF shadowOffset;
    // How far the panel's top lies below the top edge while presented.
    double slideDownOffset = 0;
    // A tap on the panel hides the overlay.
    bool hidesOnTap = false;
    // The panel slides in and out, with an ease-in-out curve.
    bool animated = false;
    // The spinner above the message (true) or beside it.
    bool isVertical = false;
    // The content below takes no input while the overlay is presented.
    bool disablesContent = false;
    // Laid over the whole content while the overlay is presented.
    Color contentCoverColor;
    // Kept with the options; nothing draws with it.
    double blurRadius = 0;
};
