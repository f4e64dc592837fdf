// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QWidget>

#include "interface/state/OptionalMemberBinding.h"
#include "interface/state/OptionalWrapper.h"

// A view's watch on an object that may be absent: a new OptionalWrapper is
// made for the object given, and the owning view is repainted (its next
// rendering) whenever the box announces a change. The box belongs to this
// property: making the property anew makes a new box. Main thread.
template <typename T> class OptionalObservedObject final
{
public:
    // The projection: the same box, and bindings to members of its object.
    struct Wrapper {
        std::shared_ptr<OptionalWrapper<T>> optionalWrapper;

        template <typename Getter, typename Setter> auto member(Getter getter, Setter setter) const
        {
            return OptionalBindings::member(optionalWrapper, std::move(getter), std::move(setter));
        }
    };

    OptionalObservedObject(QWidget* owner, std::shared_ptr<T> wrappedValue)
        : m_objectWrapper(std::make_shared<OptionalWrapper<T>>(std::move(wrappedValue)))
    {
        if (owner) {
            QObject::connect(
                m_objectWrapper.get(), &OptionalWrapperBase::objectWillChange, owner, [owner] { owner->update(); });
        }
    }

    const std::shared_ptr<T>& wrappedValue() const { return m_objectWrapper->optionalObject(); }
    void setWrappedValue(std::shared_ptr<T> object) { m_objectWrapper->setOptionalObject(std::move(object)); }
    Wrapper projectedValue() const { return Wrapper { m_objectWrapper }; }

private:
    std::shared_ptr<OptionalWrapper<T>> m_objectWrapper;
};
