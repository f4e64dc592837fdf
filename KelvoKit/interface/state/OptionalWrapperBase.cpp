// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionalWrapperBase.h"

#include <QMetaProperty>
#include <QSet>

// Finds the notify signals of an object's properties through its meta-object at run time and
// funnels them through the forwardChange slot into objectWillChange, keeping the connections so
// that the next subscribeTo can drop them.
OptionalWrapperBase::OptionalWrapperBase() = default;

OptionalWrapperBase::~OptionalWrapperBase() = default;

void OptionalWrapperBase::subscribeTo(QObject* object)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_cancellable))
        disconnect(connection);
    m_cancellable.clear();
    if (!object)
        return;
    const QMetaObject* type = object->metaObject();
    const QMetaMethod forward = metaObject()->method(metaObject()->indexOfSlot("forwardChange()"));
    QSet<int> signalsSeen;
    for (int i = 0; i < type->propertyCount(); ++i) {
        const QMetaProperty property = type->property(i);
        // Several properties may share one notify signal; connecting it once keeps a single change
        // from being forwarded twice.
        if (!property.hasNotifySignal() || signalsSeen.contains(property.notifySignalIndex()))
            continue;
        signalsSeen.insert(property.notifySignalIndex());
        m_cancellable.append(connect(object, property.notifySignal(), this, forward, Qt::DirectConnection));
    }
}

void OptionalWrapperBase::forwardChange() { emit objectWillChange(); }
