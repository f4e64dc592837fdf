// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A view that draws nothing, takes the keyboard focus once it lies in a
// window, and swallows every key press that reaches it.
struct KeyEventHandlingView {
    // The hosted widget: accepts the focus and consumes each key press
    // without doing anything, so no other widget of the window sees it and
    // plain keys (Return, Tab, arrows, letters) trigger no shortcut either;
    // keys with Ctrl, Alt or Meta still reach the menus and shortcuts, as the
    // desktop's command keys do.
    class KeyView final : public QWidget
    {
    public:
        explicit KeyView(QWidget* parent = nullptr);

    protected:
        bool event(QEvent* event) override;
        void keyPressEvent(QKeyEvent* event) override;
    };

    // Creates the widget and, on the next turn of the event loop, gives it
    // the focus of its window (once: no retry, and no taking the focus back
    // later). A widget that is in no window then (it has no parent) or that
    // is gone by then changes nothing. Main thread.
    KeyView* makeView() const;
};
