// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExtNSView.h"

#include <QDebug>
#include <QGuiApplication>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

namespace
{

// Mirrors hand-placed children in right-to-left applications and renders widgets to images. Both
// mirror calls check the direction first, then share one geometry step. The owning snapshot
// prepares a widget's layout and size, then hands over to the plain one.
QString describe(const QWidget* widget)
{
    QString text;
    QDebug(&text).nospace().noquote() << widget;
    return text;
}

// In a receiver 200 wide, a child at x 10 with width 50 moves to 200 - (10 + 50) = 140. A second
// call would move it back to 10, so mirror once per placement.
void mirror(QWidget* receiver, QWidget* view)
{
    const QRect frame = view->geometry();
    view->move(receiver->width() - (frame.x() + frame.width()), frame.y());
}

bool isRightToLeft() { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }

} // namespace

namespace ExtNSView
{

QString mirrorFailureMessage(const QWidget* view, const QWidget* receiver)
{
    return describe(view) + QStringLiteral(" is not a subview of ") + describe(receiver)
        + QStringLiteral(", cannot mirror its layout");
}

void mirrorImmediateSubviewIfNeeded(QWidget* receiver, QWidget* view)
{
    if (!isRightToLeft())
        return;
    if (view->parentWidget() != receiver)
        qFatal("%s", qUtf8Printable(mirrorFailureMessage(view, receiver)));
    mirror(receiver, view);
}

void mirrorImmediateSubviewsIfNeeded(QWidget* receiver, const QSet<QWidget*>& excludedViews)
{
    if (!isRightToLeft())
        return;
    const QList<QWidget*> children = receiver->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (!excludedViews.contains(child))
            mirror(receiver, child);
    }
}

QImage snapshot(QWidget* view)
{
    if (!view || view->size().isEmpty())
        return {};
    const QPixmap picture = view->grab();
    return picture.isNull() ? QImage() : picture.toImage();
}

QImage snapshot(std::unique_ptr<QWidget> view)
{
    if (!view)
        return {};
    // Style and font can change the size hint, so polishing and the layout come before it is read.
    view->ensurePolished();
    if (QLayout* layout = view->layout())
        layout->activate();
    view->resize(view->sizeHint());
    return snapshot(view.get());
}

} // namespace ExtNSView
