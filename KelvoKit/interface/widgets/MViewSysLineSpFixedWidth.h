// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TextView;

// Multi-line text in a column exactly frameWidth pixels wide: lines start at
// the column's leading edge, as many as the text needs (no limit),
// lineSpacing pixels apart; the view is as tall as its lines.
struct MViewSysLineSpFixedWidth {
    double frameWidth = 0;
    double lineSpacing = 0;

    // Gives the view this look and returns it. Main thread.
    TextView* apply(TextView* content) const;
};

namespace ViewExt
{

TextView* sysMultiLinesFixedWidth(TextView* view, double frameWidth, double lineSpacing);

} // namespace ViewExt
