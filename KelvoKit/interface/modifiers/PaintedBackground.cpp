// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaintedBackground.h"

#include <utility>

#include <QEvent>
#include <QPainter>
#include <QWidget>

PaintedBackground::PaintedBackground(QWidget* host, Paint paint)
    : QObject(host)
    , m_host(host)
    , m_paint(std::move(paint))
{
    host->installEventFilter(this);
    host->update();
}

bool PaintedBackground::eventFilter(QObject* watched, QEvent* event)
{
    // The paint event is delivered to the filter inside the host's paint, so
    // a painter may draw on the host here; it ends before the host's own.
    if (watched == m_host && event->type() == QEvent::Paint && m_paint) {
        QPainter painter(m_host);
        m_paint(painter, m_host->rect());
    }
    return QObject::eventFilter(watched, event);
}
