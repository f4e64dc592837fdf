// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyEventHandlingView.h"

#include <QKeyEvent>
#include <QPointer>

#include "foundation/system/MainQueue.h"

namespace
{

// Sorts keys for a focus-holding view: plain ones are swallowed, command keys may reach the
// shortcuts. Shift is not tested, so Shift+Tab counts as plain.
bool isCommandKey(const QKeyEvent* event)
{
    return (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

} // namespace

KeyEventHandlingView::KeyView::KeyView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

bool KeyEventHandlingView::KeyView::event(QEvent* event)
{
    const bool isKey = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    auto* key = isKey ? static_cast<QKeyEvent*>(event) : nullptr;
    if (key && !isCommandKey(key)) {
        // Claims the key before the shortcuts see it.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // Tab and Backtab would move the focus before keyPressEvent.
        if (event->type() == QEvent::KeyPress) {
            keyPressEvent(key);
            return true;
        }
    }
    // A command key is not claimed at the ShortcutOverride stage, so a matching shortcut can run;
    // a press that none takes still ends in keyPressEvent().
    return QWidget::event(event);
}

void KeyEventHandlingView::KeyView::keyPressEvent(QKeyEvent* event) { event->accept(); }

KeyEventHandlingView::KeyView* KeyEventHandlingView::makeView() const
{
    auto* view = new KeyView;
    // The new view has no parent yet, so the focus waits until the caller could place it. The
    // QPointer turns null if the view is deleted meanwhile.
    MainQueue::async([view = QPointer<KeyView>(view)] {
        if (view && view->parentWidget())
            view->setFocus(Qt::OtherFocusReason);
    });
    return view;
}
