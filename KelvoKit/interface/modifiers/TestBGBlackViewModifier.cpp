// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestBGBlackViewModifier.h"

#include <QWidget>

QWidget* TestBGBlackViewModifier::apply(QWidget* content)
{
    // The role set on the widget itself outlives theme changes, which
    // replace only the roles a widget has not set.
    QPalette palette = content->palette();
    palette.setColor(content->backgroundRole(), Qt::black);
    content->setPalette(palette);
    content->setAutoFillBackground(true);
    return content;
}

namespace ViewExt
{

QWidget* testBgBlack(QWidget* view) { return TestBGBlackViewModifier::apply(view); }

} // namespace ViewExt
