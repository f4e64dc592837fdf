// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaintedOverlay.h"

#include <utility>

#include <QEvent>
#include <QPainter>

// Draws over a host widget by running a caller's function in the paint event of a transparent
// child. An event filter on the host keeps that child at the host's size and on top.
PaintedOverlay::PaintedOverlay(QWidget* host, Paint paint)
    : QWidget(host)
    , m_paint(std::move(paint))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt leaves the background unfilled, so the host shows through wherever m_paint draws nothing.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(host->rect());
    host->installEventFilter(this);
    raise();
    // A child created when its host is already visible stays hidden until it is shown explicitly.
    show();
}

bool PaintedOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        case QEvent::ChildAdded:
            // A child added later would be stacked above the overlay.
            raise();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PaintedOverlay::paintEvent(QPaintEvent*)
{
    if (!m_paint)
        return;
    QPainter painter(this);
    m_paint(painter, rect());
}
