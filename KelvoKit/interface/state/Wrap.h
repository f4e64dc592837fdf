// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include <QVBoxLayout>
#include <QWidget>

// What a hosted view's update step is told: the place hosting it.
struct WrapContext {
    QWidget* host = nullptr;
};

// How to host a widget of type V in a view tree: makeView creates it (called
// only when a hosted widget is needed, never when the Wrap is built), update
// refreshes it. A value: cheap to copy, replaced freely.
template <typename V> struct Wrap {
    static_assert(std::is_base_of_v<QWidget, V>, "a Wrap hosts a widget");

    std::function<V*()> makeView;
    std::function<void(V*, const WrapContext&)> update;

    // Hosts the widget and never changes it after creation.
    explicit Wrap(std::function<V*()> view)
        : makeView(std::move(view))
        , update([](V*, const WrapContext&) {})
    {
    }
    // Hosts the widget and calls updater with it after creation and on every
    // later update of its place.
    Wrap(std::function<V*()> view, std::function<void(V*)> updater)
        : makeView(std::move(view))
        , update([updater = std::move(updater)](V* hosted, const WrapContext&) {
            if (updater)
                updater(hosted);
        })
    {
    }
};

// The place in a widget tree that hosts one Wrap's widget, filling it. The
// first setWrap creates the widget with makeView; every setWrap, the first
// included, then runs that Wrap's update on the same widget, so a new Wrap
// with other functions updates the existing widget rather than making
// another. The widget lives as long as the host. Main thread.
template <typename V> class WrapHost final : public QWidget
{
public:
    explicit WrapHost(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    // The place's next rendering with this Wrap.
    void setWrap(const Wrap<V>& wrap)
    {
        if (!m_hosted) {
            m_hosted = wrap.makeView();
            if (m_hosted)
                layout()->addWidget(m_hosted);
        }
        if (m_hosted && wrap.update)
            wrap.update(m_hosted, WrapContext { this });
    }

    // None until the first setWrap.
    V* hosted() const { return m_hosted; }

private:
    V* m_hosted = nullptr;
};
