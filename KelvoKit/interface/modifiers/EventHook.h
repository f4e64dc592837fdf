// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QEvent>
#include <QObject>

// Runs a function for events of one type that reach a host object, before
// the host handles them; the host still gets every event. The host owns the
// hook. Main thread.
class EventHook final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventHook)

public:
    EventHook(QObject* host, QEvent::Type type, std::function<void(QEvent*)> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QEvent::Type m_type;
    std::function<void(QEvent*)> m_action;
};
