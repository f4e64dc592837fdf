// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

// The signal half of OptionalWrapper (templates cannot declare signals).
// Main thread, as the objects it watches announce their changes there.
class OptionalWrapperBase : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionalWrapperBase)

public:
    ~OptionalWrapperBase() override;

signals:
    // Announced before the held object is replaced (also by none or by the
    // same object) and whenever the held object announces a change.
    void objectWillChange();

protected:
    OptionalWrapperBase();
    // Ends the current subscription and, for an object, forwards each of its
    // change signals (the notify signal of every property) as
    // objectWillChange, synchronously on the announcing thread. The
    // connections hold this box only as their receiver: an object that
    // outlives the box announces on without reaching it or keeping it alive.
    void subscribeTo(QObject* object);

private slots:
    void forwardChange();

private:
    QList<QMetaObject::Connection> m_cancellable;
};
