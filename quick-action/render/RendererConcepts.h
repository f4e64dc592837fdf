// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <concepts>
#include <utility>

#include <QRectF>

#include "RendererDrawable.h"

// What the image and the PDF renderer families share, for code that works
// with either.

// A format: a factory of default values and the bounds drawn into.
template <typename F>
concept RendererFormat = std::same_as<decltype(F::defaultFormat()),
    F> && std::same_as<decltype(std::declval<const F&>().bounds()), QRectF>;

// The context handed to drawing code: a drawable with the renderer's format.
template <typename C>
concept RendererContext = std::derived_from<C, RendererDrawable> && RendererFormat<
    typename C::Format> && std::same_as<decltype(std::declval<const C&>().format()), const typename C::Format&>;

// A renderer: made from bounds, with its format and whether it gives images.
template <typename R>
concept Renderer = RendererContext<typename R::Context> && std::constructible_from<R,
    QRectF> && std::same_as<decltype(std::declval<const R&>().format()),
    const typename R::Context::Format&> && std::convertible_to<decltype(R::allowsImageOutput), bool>;
