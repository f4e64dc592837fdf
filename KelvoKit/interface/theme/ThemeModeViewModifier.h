// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// A three-way theme choice for the window of a view, kept in the setting
// "setting-themeIndex" (KelvoKeys::themeIndex, default 0): 1 gives the window
// the light palette, any other value but 0 (2, negative values) the dark one,
// and 0 withdraws the window's own palette, so it shows the program's
// palette again, as it would without the modifier. The window follows the
// setting at once when it changes (written on any thread, applied on the
// main thread), and a view that moves into another window takes the choice
// along. Theme colours (Color) keep following "color_scheme_light".
//
// The modifier lives as a child of the view. Main thread.
class ThemeModeViewModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeModeViewModifier)

public:
    // Applies the modifier and returns the view.
    static QWidget* apply(QWidget* content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ThemeModeViewModifier(QWidget* content);
    void applyToWindow();

    QWidget* m_content = nullptr;
    QPointer<QWidget> m_window;
};
