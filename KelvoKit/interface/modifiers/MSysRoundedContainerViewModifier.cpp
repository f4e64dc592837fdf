// SPDX-License-Identifier: GPL-3.0-or-later
#include "MSysRoundedContainerViewModifier.h"

#include <memory>

#include <QLayout>
#include <QWidget>

#include "interface/modifiers/MSysRoundedContainerView.h"

// Wraps a widget in a rounded panel without disturbing the layout it sits in. A placeholder keeps
// the layout slot while the panel's constructor takes the content, and the panel then replaces the
// placeholder.
MSysRoundedContainerView* MSysRoundedContainerViewModifier::apply(QWidget* content) const
{
    QWidget* parent = content->parentWidget();
    // Stands in the content's place while the content moves into the panel.
    auto* placeholder = new QWidget;
    // Stays null when there is no parent layout or that layout does not hold the content; the
    // second swap is then skipped.
    std::unique_ptr<QLayoutItem> taken;
    if (parent && parent->layout())
        taken.reset(parent->layout()->replaceWidget(content, placeholder));
    auto* container = new MSysRoundedContainerView(
        isHStack, padding, [content] { return QList<QWidget*> { content }; }, parent);
    if (taken)
        delete parent->layout()->replaceWidget(placeholder, container);
    delete placeholder;
    return container;
}

namespace ViewExt
{

MSysRoundedContainerView* sysRoundContainer(QWidget* view, double padding, bool isHStack)
{
    return MSysRoundedContainerViewModifier { padding, isHStack }.apply(view);
}

} // namespace ViewExt
