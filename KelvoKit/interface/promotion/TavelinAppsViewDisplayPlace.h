// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the promotion panel is shown, which decides how much it shows.
enum class TavelinAppsViewDisplayPlace {
    // A preferences page: header, and the cards at once only after the
    // panel's date.
    pref,
    // The panel's own window: header, cards at once.
    singleWin,
    // The most compact form: no header, greeting or features; smaller
    // subtitles; names in the surrounding font.
    tiny,
    // Compact, without header, but with the greeting and the features.
    tinyWithFeatures,
};
