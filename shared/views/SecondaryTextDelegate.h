// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

// Draws an item's text in the secondary colour (the palette's placeholder
// text of the moment, so it follows the theme); selected items keep the
// selection's text colour. Main thread.
class SecondaryTextDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecondaryTextDelegate)

public:
    explicit SecondaryTextDelegate(QObject* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
