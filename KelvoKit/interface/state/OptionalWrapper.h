// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <type_traits>

#include "interface/state/OptionalWrapperBase.h"

// An observable box around an object that may be absent: every change the
// held object announces (a property's notify signal) is announced again as
// the box's objectWillChange, so a view can watch "the current object,
// if any". The box holds its object (shared) and is subscribed to exactly
// that object: after a replacement the old object no longer reaches the
// box's watchers. Main thread.
template <typename T> class OptionalWrapper final : public OptionalWrapperBase
{
    static_assert(std::is_base_of_v<QObject, T>, "the wrapped object announces its changes by signals");

public:
    explicit OptionalWrapper(std::shared_ptr<T> optionalObject = nullptr)
    {
        m_optionalObject = std::move(optionalObject);
        subscribe(m_optionalObject);
    }

    const std::shared_ptr<T>& optionalObject() const { return m_optionalObject; }
    // Announces the change, subscribes to the new object, then holds it.
    void setOptionalObject(std::shared_ptr<T> object)
    {
        subscribe(object);
        m_optionalObject = std::move(object);
    }

    // Announces objectWillChange (always, also for none or the same object)
    // and moves the subscription to the object.
    void subscribe(const std::shared_ptr<T>& object)
    {
        emit objectWillChange();
        subscribeTo(object.get());
    }

private:
    std::shared_ptr<T> m_optionalObject;
};
