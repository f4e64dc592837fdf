// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <type_traits>
#include <utility>

#include <QWidget>

// Building a view only when a condition holds. A transform takes the view
// (a QWidget* or any pointer to one) and returns the view to use instead,
// the same one decorated or a container holding it. Main thread.
namespace ViewModifiers
{

// This platform counts as the newest system of every version test.
constexpr bool isSystemAtLeast(int /*major*/) { return true; }

// The type of a two-branch view: the one pointer type both branches convert
// to without a cast, the view's own or a common base of it. Branches of
// unrelated types (a QLabel* and a PlaceholderStack*) have none, and a
// builder that would need one does not compile: the caller says what it
// wants by returning that type from its transforms (toAnyView).
template <typename First, typename Second>
concept HasBranchType = requires
{
    typename std::common_type_t<First, Second>;
}
&&std::is_pointer_v<std::common_type_t<First, Second>>;

template <typename First, typename Second> using BranchType = std::common_type_t<First, Second>;

// transform(view) when the condition holds, else the view; the transform is
// not called then. The result's type is the branches' common type.
template <typename View, typename Transform>
requires HasBranchType<View*, std::invoke_result_t<Transform&, View*>>
auto if_(View* view, bool condition, Transform&& transform)
{
    using Result = BranchType<View*, std::invoke_result_t<Transform&, View*>>;
    if (!condition)
        return Result { view };
    return Result { transform(view) };
}

// ifTrue(view) when the condition holds, else ifFalse(view); only the chosen
// transform is called. The result's type is the two branches' common type.
template <typename View, typename IfTrue, typename IfFalse>
requires HasBranchType<std::invoke_result_t<IfTrue&, View*>, std::invoke_result_t<IfFalse&, View*>>
auto ifElse(View* view, bool condition, IfTrue&& ifTrue, IfFalse&& ifFalse)
{
    using Result = BranchType<std::invoke_result_t<IfTrue&, View*>, std::invoke_result_t<IfFalse&, View*>>;
    if (condition)
        return Result { ifTrue(view) };
    return Result { ifFalse(view) };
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
