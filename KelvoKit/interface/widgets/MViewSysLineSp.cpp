// SPDX-License-Identifier: GPL-3.0-or-later
#include "MViewSysLineSp.h"

#include "interface/widgets/TextView.h"

namespace
{

// The limit a maxLines of 0 stands for.
constexpr int defaultMaxLines = 10;

} // namespace

// Sets a text view's line limit, spacing and size policy. The fixed vertical policy with
// height-for-width makes a layout ask how tall the text is at the offered width. A negative
// maxLines ends as 1 in setLineLimit().
TextView* MViewSysLineSp::apply(TextView* content) const
{
    content->setLineLimit(maxLines == 0 ? defaultMaxLines : maxLines);
    content->setLineSpacing(lineSpacing);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    content->setSizePolicy(policy);
    return content;
}

namespace ViewExt
{

TextView* sysMultiLines(TextView* view, int maxLines, double lineSpacing)
{
    return MViewSysLineSp { maxLines, lineSpacing }.apply(view);
}

} // namespace ViewExt
