// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaceholderStack.h"

#include <QGridLayout>

// Puts a view and its placeholder in the same grid cell, so they overlap, and switches only the
// placeholder's visibility.
PlaceholderStack::PlaceholderStack(QWidget* view, QWidget* placeholder, bool showsPlaceholder, Qt::Alignment alignment)
    : m_view(view)
    , m_placeholder(placeholder)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Added first, so the view lies above it.
    layout->addWidget(placeholder, 0, 0, alignment);
    layout->addWidget(view, 0, 0, alignment);
    QSizePolicy policy = placeholder->sizePolicy();
    // Without this a hidden placeholder would drop out of the layout, and the stack could shrink.
    policy.setRetainSizeWhenHidden(true);
    placeholder->setSizePolicy(policy);
    setShowsPlaceholder(showsPlaceholder);
}

void PlaceholderStack::setShowsPlaceholder(bool shows)
{
    m_showsPlaceholder = shows;
    m_placeholder->setVisible(shows);
}
