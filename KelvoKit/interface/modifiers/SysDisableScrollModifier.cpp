// SPDX-License-Identifier: GPL-3.0-or-later
#include "SysDisableScrollModifier.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>

namespace
{

// Blocks scrolling by the user with an event filter that sits in front of the scroll areas. The
// constructor collects the areas, hides their scroll bars and installs the filter on each area and
// its viewport. The filter then swallows wheel events, and on the areas themselves the key presses
// that isScrollingKey accepts.
bool isScrollingKey(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

} // namespace

SysDisableScrollModifier::SysDisableScrollModifier(QWidget* content)
    : QObject(content)
{
    QList<QAbstractScrollArea*> areas = content->findChildren<QAbstractScrollArea*>();
    // findChildren looks only below the content, so a content that is itself a scroll area has to
    // be added here.
    if (auto* self = qobject_cast<QAbstractScrollArea*>(content))
        areas.prepend(self);
    for (QAbstractScrollArea* area : areas) {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->installEventFilter(this);
        // Wheel events over an area arrive at its viewport, which hands them straight to the
        // area's handlers; a filter on the area alone would miss them.
        area->viewport()->installEventFilter(this);
    }
}

QWidget* SysDisableScrollModifier::apply(QWidget* content)
{
    new SysDisableScrollModifier(content);
    return content;
}

bool SysDisableScrollModifier::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel)
        return true;
    // Keys typed into a child of the area (a text field) are the child's own.
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractScrollArea*>(watched))
        return isScrollingKey(static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}

namespace ViewExt
{

QWidget* sysDisableScroll(QWidget* view) { return SysDisableScrollModifier::apply(view); }

} // namespace ViewExt
