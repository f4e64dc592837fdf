// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractScrollArea;

// Scrolling a scroll area's content to its ends. A QScrollArea without a
// widget has no content and is left alone; other scroll areas (lists,
// tables, text) always have one. The horizontal position goes to the left
// edge. Main thread.
namespace ScrollViewExt
{

void scrollToTop(QAbstractScrollArea* scrollView);
void scrollToBottom(QAbstractScrollArea* scrollView);

} // namespace ScrollViewExt
