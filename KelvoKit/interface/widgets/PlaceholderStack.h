// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A view laid over its placeholder in one cell, both with the same
// alignment: the stack is as large as the larger of the two. While the
// placeholder is not shown it keeps its place in the layout, invisible.
// Made by ViewModifiers::placeholder; owns both. Main thread.
class PlaceholderStack final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderStack)

public:
    PlaceholderStack(QWidget* view, QWidget* placeholder, bool showsPlaceholder, Qt::Alignment alignment);

    QWidget* view() const { return m_view; }
    QWidget* placeholderView() const { return m_placeholder; }
    bool showsPlaceholder() const { return m_showsPlaceholder; }
    void setShowsPlaceholder(bool shows);

private:
    QWidget* m_view;
    QWidget* m_placeholder;
    bool m_showsPlaceholder = false;
};
