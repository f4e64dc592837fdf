// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppSubtitleStyleModifier.h"

#include "interface/theme/TextStyle.h"
#include "interface/widgets/TextView.h"

namespace
{

constexpr int tinyLines = 4;
constexpr int lines = 2;

} // namespace

TextView* AppSubtitleStyleModifier::apply(TextView* subtitle) const
{
    // The secondary colour: the palette's role for it, read at each paint.
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    const bool isTiny = place == TavelinAppsViewDisplayPlace::tiny;
    subtitle->setFont(isTiny ? TextStyle::footnote() : TextStyle::body());
    subtitle->setLineLimit(isTiny ? tinyLines : lines);
    return subtitle;
}
