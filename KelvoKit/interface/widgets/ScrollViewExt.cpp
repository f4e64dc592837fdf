// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScrollViewExt.h"

#include <QScrollArea>
#include <QScrollBar>

namespace
{

// Scrolls an area to its top or bottom through its scroll bars; a null area or one without content
// is left untouched.
bool hasDocument(const QAbstractScrollArea* scrollView)
{
    if (!scrollView)
        return false;
    const auto* area = qobject_cast<const QScrollArea*>(scrollView);
    // A failed cast means another kind of scroll area, which counts as having content.
    return !area || area->widget();
}

void scrollTo(QAbstractScrollArea* scrollView, bool bottom)
{
    if (!hasDocument(scrollView))
        return;
    QScrollBar* vertical = scrollView->verticalScrollBar();
    // The ends come from each bar's own range, which need not start at 0.
    scrollView->horizontalScrollBar()->setValue(scrollView->horizontalScrollBar()->minimum());
    vertical->setValue(bottom ? vertical->maximum() : vertical->minimum());
}

} // namespace

namespace ScrollViewExt
{

void scrollToTop(QAbstractScrollArea* scrollView) { scrollTo(scrollView, false); }

void scrollToBottom(QAbstractScrollArea* scrollView) { scrollTo(scrollView, true); }

} // namespace ScrollViewExt
