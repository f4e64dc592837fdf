// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeReader.h"

#include <utility>

#include <QEvent>
#include <QWidget>

#include "interface/modifiers/MSizePreferenceKey.h"

// Reports the size of a widget's subtree through readers attached as child objects. A resize of a
// host makes the event filter re-evaluate the readers on that widget and on its ancestors. Each
// gathers the sizes with preference() and calls its callback only when the result differs from the
// one it last reported.
QSizeF& MSizePreferenceKey::defaultValue()
{
    static QSizeF value(0, 0);
    return value;
}

void MSizePreferenceKey::reduce(QSizeF&, const QSizeF&) { }

namespace
{

// The readers that belong to the widget itself.
QList<SizeReader*> ownReaders(const QWidget* widget)
{
    // A deeper search would also find the readers of nested widgets and count them as this
    // widget's own.
    return widget->findChildren<SizeReader*>(Qt::FindDirectChildrenOnly);
}

} // namespace

SizeReader::SizeReader(QWidget* host, std::function<void(QSizeF)> onChange)
    : QObject(host)
    , m_host(host)
    , m_onChange(std::move(onChange))
{
    host->installEventFilter(this);
}

QSizeF SizeReader::preference() const
{
    std::optional<QSizeF> value;
    // The first write sets the value and later ones go to reduce, which leaves it alone. With
    // readers on a 300 by 200 host and on one 100 by 20 child, the host's reader reports 100 by
    // 20.
    auto write = [&value](const QSizeF& size) {
        if (value) {
            MSizePreferenceKey::reduce(*value, size);
        } else {
            value = size;
        }
    };
    // Descendants in tree order, then the reader's own widget.
    const QList<QWidget*> descendants = m_host->findChildren<QWidget*>();
    for (const QWidget* widget : descendants) {
        if (!ownReaders(widget).isEmpty())
            write(QSizeF(widget->size()));
    }
    write(QSizeF(m_host->size()));
    return value.value_or(MSizePreferenceKey::defaultValue());
}

bool SizeReader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        // The new size may change what this reader and every reader above
        // it report.
        for (QWidget* widget = m_host; widget; widget = widget->parentWidget()) {
            const QList<SizeReader*> readers = ownReaders(widget);
            for (SizeReader* reader : readers)
                reader->reevaluate();
        }
    }
    return QObject::eventFilter(watched, event);
}

void SizeReader::reevaluate()
{
    const QSizeF size = preference();
    // m_reported starts empty and an empty optional equals no size, so the first evaluation is
    // reported even when it is 0 by 0.
    if (m_reported == size)
        return;
    m_reported = size;
    if (m_onChange)
        m_onChange(size);
}
