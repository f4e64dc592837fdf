// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QTimer>
#include <QWidget>

#include "interface/theme/Color.h"

class QPainter;

// An indeterminate progress indicator: a ring of spokes whose bright head
// turns once a second. Qt has no spinner of its own; this one draws the same
// on every desktop and offscreen.
//
// The colour is resolved at every paint: the one set, or the palette's text
// colour of the moment, so a theme change shows at the next repaint. The
// spinner turns only while it is visible. Main thread.
class ProgressSpinner final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressSpinner)

public:
    // The sizes of the indicator, as controls come in.
    enum class ControlSize { mini, small, regular, large };

    static constexpr int spokeCount = 12;
    // One turn a second.
    static constexpr int stepIntervalMs = 1000 / spokeCount;

    explicit ProgressSpinner(ControlSize size = ControlSize::regular, QWidget* parent = nullptr);

    ControlSize controlSize() const { return m_controlSize; }
    void setControlSize(ControlSize size);
    // The side of the square the spinner draws in, in pixels.
    static int diameter(ControlSize size);
    // Draws the spinner at step, as large as it fits centred in rect, in
    // color; for views that paint spinners themselves (item delegates).
    static void paint(QPainter& painter, const QRectF& rect, int step, const QColor& color);

    // None: the palette's text colour.
    const std::optional<Color>& color() const { return m_color; }
    void setColor(std::optional<Color> color);

    // The spoke that is brightest now, 0 to spokeCount - 1.
    int step() const { return m_step; }
    bool isAnimating() const { return m_timer.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The head moved one spoke on.
    void stepped(int step);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance();

    ControlSize m_controlSize;
    std::optional<Color> m_color;
    int m_step = 0;
    QTimer m_timer;
};
