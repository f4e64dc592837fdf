// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class MSysRoundedContainerView;
class QWidget;

// Puts a view alone in a rounded panel (MSysRoundedContainerView).
struct MSysRoundedContainerViewModifier {
    double padding = 0;
    bool isHStack = false;

    // The panel holding the content. It takes the content's place: the
    // content's parent and, when the content is in a layout, its place there.
    // Main thread.
    MSysRoundedContainerView* apply(QWidget* content) const;
};

namespace ViewExt
{

MSysRoundedContainerView* sysRoundContainer(QWidget* view, double padding, bool isHStack);

} // namespace ViewExt
