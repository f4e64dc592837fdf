// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QWidget>

class QPainter;

// A drawing laid over a widget: a child that covers the host's whole
// rectangle, stays above the host's other children (also those added
// later) and lets every mouse event through to what lies below. The host
// owns it. Main thread.
class PaintedOverlay final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaintedOverlay)

public:
    // Called on every paint with a painter on the overlay and its rectangle
    // (the host's, in the host's coordinates).
    using Paint = std::function<void(QPainter& painter, const QRect& rect)>;

    PaintedOverlay(QWidget* host, Paint paint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Paint m_paint;
};
