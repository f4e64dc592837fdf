// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/SecondaryTextDelegate.h"

// Recolours text by editing the style option prepared for each item, so neither the model nor the
// view's own palette changes.
SecondaryTextDelegate::SecondaryTextDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void SecondaryTextDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // Must come first: it fills in the option, including any foreground colour from the model,
    // which the lines below then replace.
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor secondary = option->palette.color(QPalette::PlaceholderText);
    option->palette.setColor(QPalette::Text, secondary);
    option->palette.setColor(QPalette::WindowText, secondary);
}
