// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QObject>

class QKeyEvent;

// A key-down monitor for the whole program: an event filter on the
// application object that hands every key press to its handler before the
// window it was sent to sees it. Each press is seen once, where it enters a
// window (a QWindow receiver); the forwarding of that press to widgets is
// not seen again.
//
// Main thread: made, used and destroyed there. The handler returns the event
// to let it go on, or nullptr to swallow it.
class KeyDownMonitor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyDownMonitor)

public:
    using Handler = std::function<QKeyEvent*(QKeyEvent*)>;

    // Installs itself on the application object (nothing without one).
    explicit KeyDownMonitor(Handler handler, QObject* parent = nullptr);
    ~KeyDownMonitor() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};
