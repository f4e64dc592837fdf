// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "interface/progress/HUDOptions.h"

class HUDManager;
class ProgressSpinner;

// The panel of a progress overlay: the spinner and the message, in a
// column (spacing 8, a white spinner, the message's colour inverted) or a
// row (spacing 4, a small spinner inverted in the light theme), padded,
// filled with the background colour in a rounded rectangle, with a shadow.
// The widget is larger than the panel by the shadow's room (shadowMargin()
// on every side); panelRect() is the panel in it. The spinner shows only
// when the manager and the options both allow it. A tap inside the panel
// hides the overlay when the options say so. Made and placed by
// HUDViewModifier; main thread.
class HUD final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HUD)

public:
    static constexpr int verticalSpacing = 8;
    static constexpr int horizontalSpacing = 4;

    HUD(HUDManager* manager, HUDOptions options, QWidget* parent);

    // Takes the manager's message and spinner flag and the width the panel
    // may use at most (its whole widget, shadow room included).
    void refresh(int maximumWidth);

    QRect panelRect() const;
    int shadowMargin() const;
    ProgressSpinner* spinner() const { return m_spinner; }
    bool showsSpinner() const;
    // The message's colour of the moment.
    QColor messageColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool isInPanel(const QPointF& point) const;
    QSize contentSize() const;
    QRect messageRect() const;
    void placeSpinner();
    void paintShadow(QPainter& painter);

    QPointer<HUDManager> m_manager;
    HUDOptions m_options;
    ProgressSpinner* m_spinner;
    QString m_message;
    int m_maximumWidth = QWIDGETSIZE_MAX;
    QImage m_shadowAlpha;
};
