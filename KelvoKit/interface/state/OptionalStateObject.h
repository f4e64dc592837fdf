// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "interface/state/OptionalMemberBinding.h"
#include "interface/state/OptionalWrapper.h"

// A view's own box around an object that may be absent: the function that
// gives the object is not called when the property is made, but once, on the
// property's first use, and the box it fills stays for the life of the
// property (of the owning view). The owning view is repainted whenever the
// box announces a change. Main thread.
template <typename T> class OptionalStateObject final
{
public:
    // The projection: the same box, and bindings to members of its object.
    struct Wrapper {
        std::shared_ptr<OptionalWrapper<T>> objectWrapper;

        template <typename Getter, typename Setter> auto member(Getter getter, Setter setter) const
        {
            return OptionalBindings::member(objectWrapper, std::move(getter), std::move(setter));
        }
    };

    OptionalStateObject(QWidget* owner, std::function<std::shared_ptr<T>()> wrappedValue)
        : m_owner(owner)
        , m_makeObject(std::move(wrappedValue))
    {
    }

    const std::shared_ptr<T>& wrappedValue() const { return box()->optionalObject(); }
    void setWrappedValue(std::shared_ptr<T> object) { box()->setOptionalObject(std::move(object)); }
    Wrapper projectedValue() const { return Wrapper { box() }; }

private:
    const std::shared_ptr<OptionalWrapper<T>>& box() const
    {
        if (!m_objectWrapper) {
            m_objectWrapper = std::make_shared<OptionalWrapper<T>>(m_makeObject ? m_makeObject() : nullptr);
            m_makeObject = nullptr;
            if (QWidget* owner = m_owner) {
                QObject::connect(
                    m_objectWrapper.get(), &OptionalWrapperBase::objectWillChange, owner, [owner] { owner->update(); });
            }
        }
        return m_objectWrapper;
    }

    QWidget* m_owner = nullptr;
    mutable std::function<std::shared_ptr<T>()> m_makeObject;
    mutable std::shared_ptr<OptionalWrapper<T>> m_objectWrapper;
};
