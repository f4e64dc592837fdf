// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "interface/theme/Color.h"

class QWidget;

// A small text or symbol that acts as a button: 4 pixels of padding, fixed
// at its ideal size, its text orange while the pointer is over it and
// otherwise #dddddd in the light theme, #cccccc in the dark one (the
// "color_scheme_light" setting; a change shows at once). The modifier lives
// as a child of the content and only colours it: the content reacts to
// clicks itself. Main thread.
class IconButton final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconButton)

public:
    static constexpr int padding = 4;

    // Applies the look and returns the content.
    static QWidget* apply(QWidget* content);
    // The colours it shows, resolved when used.
    static Color hoverColor();
    static Color normalColor();

    bool isHover() const { return m_isHover; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit IconButton(QWidget* content);
    void setHover(bool hover);
    void applyColor();

    QWidget* m_content = nullptr;
    bool m_isHover = false;
};
