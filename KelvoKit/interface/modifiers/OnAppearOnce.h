// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QObject>

class QWidget;

// Runs an action the first time a widget is shown, and never again for that
// widget, however often it is hidden and shown. A new widget runs it anew.
// The widget owns the modifier. Main thread.
class OnAppearOnce final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnAppearOnce)

public:
    OnAppearOnce(QWidget* host, std::function<void()> callback);

    bool performed() const { return m_performed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_performed = false;
    std::function<void()> m_callback;
};
