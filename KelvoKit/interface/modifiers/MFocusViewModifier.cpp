// SPDX-License-Identifier: GPL-3.0-or-later
#include "MFocusViewModifier.h"

#include <QEvent>
#include <QWidget>

#include "interface/state/MViewModel.h"

MFocusViewModifier::MFocusViewModifier(QWidget* host)
    : QObject(host)
    , m_isFocused(host->hasFocus())
{
    host->installEventFilter(this);
}

// Destroyed with its widget: the widget is gone, so it holds no focus.
MFocusViewModifier::~MFocusViewModifier() { MViewModel::shared().setIsTextFieldFocused(false); }

void MFocusViewModifier::setFocused(bool focused)
{
    if (m_isFocused == focused)
        return;
    m_isFocused = focused;
    MViewModel::shared().setIsTextFieldFocused(focused);
}

bool MFocusViewModifier::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::FocusIn:
            setFocused(true);
            break;
        case QEvent::FocusOut:
            setFocused(false);
            break;
        case QEvent::Hide:
            // Gone from sight: whatever the flag was, the shared one is false.
            m_isFocused = false;
            MViewModel::shared().setIsTextFieldFocused(false);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace ViewModifiers
{

QWidget* focusMonitorX(QWidget* view)
{
    new MFocusViewModifier(view);
    return view;
}

} // namespace ViewModifiers
