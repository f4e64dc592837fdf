// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QObject>

class QPainter;
class QWidget;

// A drawing behind a widget's own content: the host's paint events are
// watched and the drawing is made on the host just before the host paints
// itself, above its filled background (autoFillBackground) and below
// everything it draws. The host owns it. Main thread.
class PaintedBackground final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaintedBackground)

public:
    // Called on every paint of the host with a painter on the host and the
    // host's rectangle.
    using Paint = std::function<void(QPainter& painter, const QRect& rect)>;

    PaintedBackground(QWidget* host, Paint paint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_host;
    Paint m_paint;
};
