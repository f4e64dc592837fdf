// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TextView;

// Multi-line text that takes the width it is offered and grows downward to
// the height of its lines, never cutting one: at most maxLines lines (0
// stands for 10, not for no limit), lineSpacing pixels apart.
struct MViewSysLineSp {
    int maxLines = 0;
    double lineSpacing = 0;

    // Gives the view this look and returns it. Main thread.
    TextView* apply(TextView* content) const;
};

namespace ViewExt
{

TextView* sysMultiLines(TextView* view, int maxLines, double lineSpacing);

} // namespace ViewExt
