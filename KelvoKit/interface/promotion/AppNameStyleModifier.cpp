// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppNameStyleModifier.h"

#include <QWidget>

#include "interface/theme/TextStyle.h"

namespace
{

// Puts space above a caller's widget and, on places other than tiny, replaces its font, returning
// the same pointer.
constexpr int topPadding = 4;

} // namespace

QWidget* AppNameStyleModifier::apply(QWidget* name) const
{
    name->setContentsMargins(0, topPadding, 0, 0);
    if (place != TavelinAppsViewDisplayPlace::tiny)
        name->setFont(TextStyle::title2());
    return name;
}
