// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

#include <QWidget>

// Building a view only when a condition holds. A transform takes the view
// (a QWidget* or any pointer to one) and returns the view to use instead,
// the same one decorated or a container holding it. Main thread.
namespace ViewModifiers
{

// This platform counts as the newest system of every version test.
constexpr bool isSystemAtLeast(int /*major*/) { return true; }

// transform(view) when the condition holds, else the view; the transform is
// not called then.
template <typename View, typename Transform> auto if_(View* view, bool condition, Transform&& transform)
{
    using Result = decltype(std::forward<Transform>(transform)(view));
    return condition ? Result(std::forward<Transform>(transform)(view)) : Result(view);
}

template <typename View, typename IfTrue, typename IfFalse>
auto ifElse(View* view, bool condition, IfTrue&& ifTrue, IfFalse&& ifFalse)
{
    using Result = decltype(std::forward<IfTrue>(ifTrue)(view));
    return condition ? Result(std::forward<IfTrue>(ifTrue)(view)) : Result(std::forward<IfFalse>(ifFalse)(view));
}

// transform(view), with no condition: a way to write a step inline.
template <typename View, typename Transform> auto apply(View* view, Transform&& transform)
{
    return std::forward<Transform>(transform)(view);
}

// The desktop branch always applies here; the phone branch never does.
template <typename View, typename Transform> auto macOS(View* view, Transform&& transform)
{
    return std::forward<Transform>(transform)(view);
}
template <typename View, typename Transform> View* iOS(View* view, Transform&& /*transform*/) { return view; }

// Applied on a system of at least that version, which this one always is.
template <typename View, typename Transform> auto ifMacOS12(View* view, Transform&& transform)
{
    return if_(view, isSystemAtLeast(12), std::forward<Transform>(transform));
}
template <typename View, typename Transform> auto ifMacOS13(View* view, Transform&& transform)
{
    return if_(view, isSystemAtLeast(13), std::forward<Transform>(transform));
}
template <typename View, typename Transform> auto ifMacOS14(View* view, Transform&& transform)
{
    return if_(view, isSystemAtLeast(14), std::forward<Transform>(transform));
}

// The view as a plain widget pointer.
template <typename View> auto* toAnyView(View* view) { return static_cast<QWidget*>(view); }

} // namespace ViewModifiers
