// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <utility>

// Access to a value someone else owns: a reader and a writer, typically a
// property's READ and WRITE functions (its NOTIFY signal tells observers of
// changes). Adapters make new bindings over a binding without copying the
// value. A value; the thread of the owner.
template <typename T> class Binding final
{
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Binding(Getter get, Setter set)
        : m_get(std::move(get))
        , m_set(std::move(set))
    {
    }

    T value() const { return m_get(); }
    void set(const T& value) const { m_set(value); }

    // A binding of the same value that, after each write through it, calls
    // handler with the value written, also when it equals the old one; the
    // handler reads the new value through this binding.
    Binding<T> onChange(std::function<void(const T&)> handler) const
    {
        return Binding<T>(m_get, [set = m_set, handler = std::move(handler)](const T& value) {
            set(value);
            handler(value);
        });
    }

private:
    Getter m_get;
    Setter m_set;
};

namespace Bindings
{

// A binding over an optional value: reads the value when there is one and
// defaultValue otherwise (without storing it); writes store the value, so
// it never writes "none".
template <typename T> Binding<T> toUnwrapped(const Binding<std::optional<T>>& source, T defaultValue)
{
    return Binding<T>(
        [source, defaultValue = std::move(defaultValue)]() { return source.value().value_or(defaultValue); },
        [source](const T& value) { source.set(std::optional<T>(value)); });
}

} // namespace Bindings
