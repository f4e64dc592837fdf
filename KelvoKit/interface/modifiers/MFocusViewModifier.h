// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// Keeps MViewModel::shared().isTextFieldFocused() following one widget's
// keyboard focus: true when it gains the focus, false when it loses it, is
// hidden or is destroyed. With several monitored widgets the last change
// wins. The widget owns the modifier. Main thread.
class MFocusViewModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MFocusViewModifier)

public:
    explicit MFocusViewModifier(QWidget* host);
    ~MFocusViewModifier() override;

    bool isFocused() const { return m_isFocused; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFocused(bool focused);

    bool m_isFocused = false;
};

namespace ViewModifiers
{

// Reports the widget's focus to MViewModel::shared().
QWidget* focusMonitorX(QWidget* view);

} // namespace ViewModifiers
