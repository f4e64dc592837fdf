// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// A layout check: the content on a solid black background of its own size.
struct TestBGBlackViewModifier {
    // Applies the background and returns the content. Main thread.
    static QWidget* apply(QWidget* content);
};

namespace ViewExt
{

QWidget* testBgBlack(QWidget* view);

} // namespace ViewExt
