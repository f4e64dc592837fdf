// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Whether a monitored text field has the keyboard focus, for the whole
// program. The one instance (shared(), made on first use from any thread,
// living on the main thread until the process ends) is written only by
// MFocusViewModifier; anyone may read and observe it. Main thread.
class MViewModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MViewModel)
    Q_PROPERTY(bool isTextFieldFocused READ isTextFieldFocused NOTIFY isTextFieldFocusedChanged)

public:
    static MViewModel& shared();

    bool isTextFieldFocused() const { return m_isTextFieldFocused; }
    // Emits isTextFieldFocusedChanged on every assignment that changes it.
    void setIsTextFieldFocused(bool focused);

signals:
    void isTextFieldFocusedChanged(bool focused);

private:
    MViewModel() = default;

    bool m_isTextFieldFocused = false;
};
