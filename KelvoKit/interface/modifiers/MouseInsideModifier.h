// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QObject>

class QWidget;

// Reports the pointer entering (true) and leaving (false) a widget's
// rectangle, as long as the widget's window is the active window: while
// another window has the keyboard, movements over it are not reported.
// The callback is the one given at construction. The widget owns the
// modifier. Main thread.
class MouseInsideModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MouseInsideModifier)

public:
    MouseInsideModifier(QWidget* host, std::function<void(bool)> mouseIsInside);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_host;
    std::function<void(bool)> m_mouseIsInside;
};
