// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SketchPenStyle.h"

#include "settings/AppText.h"

namespace SketchPenStyles
{

// Converts a pen style to its number, back again and to its menu label.
int rawValue(SketchPenStyle style) { return static_cast<int>(style); }

std::optional<SketchPenStyle> fromRawValue(int raw)
{
    // Walking allCases means a style added there can be read back without a change here.
    for (const SketchPenStyle style : allCases) {
        if (rawValue(style) == raw)
            return style;
    }
    return std::nullopt;
}

// Normal doubles as the label for a value outside the enum.
QString description(SketchPenStyle style)
{
    switch (style) {
    case SketchPenStyle::thin:
        return AppText::textThin();
    case SketchPenStyle::normal:
        break;
    case SketchPenStyle::thick:
        return AppText::textThick();
    }
    return AppText::textNormal();
}

} // namespace SketchPenStyles
