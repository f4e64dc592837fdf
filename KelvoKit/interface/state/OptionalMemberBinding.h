// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "interface/state/OptionalWrapper.h"

// A binding to one member of the object an OptionalWrapper holds: reading
// gives the member's value, or none while the box holds no object; writing a
// value sets the member of the object held at that moment (nothing while
// there is none); writing none changes nothing. It keeps the box, not the
// object, so each use reaches the box's current object. Main thread.
template <typename S> class OptionalMemberBinding final
{
public:
    using Getter = std::function<std::optional<S>()>;
    using Setter = std::function<void(const S&)>;

    OptionalMemberBinding(Getter getter, Setter setter)
        : m_get(std::move(getter))
        , m_set(std::move(setter))
    {
    }

    std::optional<S> get() const { return m_get(); }
    void set(const std::optional<S>& value) const
    {
        if (value)
            m_set(*value);
    }

private:
    Getter m_get;
    Setter m_set;
};

namespace OptionalBindings
{

// The binding to the member that getter reads and setter writes (member
// functions of T, or anything callable with a T).
template <typename T, typename Getter, typename Setter>
auto member(std::shared_ptr<OptionalWrapper<T>> box, Getter getter, Setter setter)
{
    using S = std::decay_t<std::invoke_result_t<Getter, const T&>>;
    return OptionalMemberBinding<S>(
        [box, getter]() -> std::optional<S> {
            const std::shared_ptr<T>& object = box->optionalObject();
            if (!object)
                return std::nullopt;
            return std::invoke(getter, std::as_const(*object));
        },
        [box, setter](const S& value) {
            if (const std::shared_ptr<T>& object = box->optionalObject())
                std::invoke(setter, *object, value);
        });
}

} // namespace OptionalBindings
