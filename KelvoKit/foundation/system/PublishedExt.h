// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

#include <QCoreApplication>
#include <QObject>

// Observing a published field (a property with a change signal carrying the
// new value) from the main thread.
namespace PublishedExt
{

// Delivers each value the field's change signal carries to subscriber on the
// main thread, in a later turn of the event loop and never inside the setter,
// so a subscriber that reads the field sees the new value already stored.
// The values are copied for the delivery. Returns the connection:
// disconnecting it ends the subscription, and so does destroying sender.
// Needs the application object (without one nothing is connected).
template <typename Sender, typename Signal, typename Subscriber>
QMetaObject::Connection didSet(const Sender* sender, Signal signal, Subscriber subscriber)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!sender || !app)
        return {};
    return QObject::connect(sender, signal, app, std::move(subscriber), Qt::QueuedConnection);
}

} // namespace PublishedExt
