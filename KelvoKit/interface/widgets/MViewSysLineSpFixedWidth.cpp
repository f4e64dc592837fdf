// SPDX-License-Identifier: GPL-3.0-or-later
#include "MViewSysLineSpFixedWidth.h"

#include <cmath>

#include "interface/widgets/TextView.h"

// Gives a text view one fixed column width and no line limit, so only its height varies with the
// text.
TextView* MViewSysLineSpFixedWidth::apply(TextView* content) const
{
    // Rounds to the nearest whole pixel: 199.5 becomes 200.
    content->setFixedWidth(static_cast<int>(std::lround(frameWidth)));
    content->setLineLimit(std::nullopt);
    content->setLineSpacing(lineSpacing);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    content->setSizePolicy(policy);
    return content;
}

namespace ViewExt
{

TextView* sysMultiLinesFixedWidth(TextView* view, double frameWidth, double lineSpacing)
{
    return MViewSysLineSpFixedWidth { frameWidth, lineSpacing }.apply(view);
}

} // namespace ViewExt
