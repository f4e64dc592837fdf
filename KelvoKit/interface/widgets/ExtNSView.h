// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QImage>
#include <QSet>
#include <QString>

class QWidget;

// Helpers on widgets: right-to-left mirroring of placed children and
// pictures of a widget. Main thread.
namespace ExtNSView
{

// In a right-to-left application (QGuiApplication::layoutDirection()) the
// child moves to the mirrored place inside the receiver: x becomes
// receiver width - (x + width); y and size stay. Nothing in a left-to-right
// application. A view that is not a direct child of the receiver is a
// programming error and ends the program with mirrorFailureMessage().
// Meant for children placed by hand: a layout places its widgets itself.
void mirrorImmediateSubviewIfNeeded(QWidget* receiver, QWidget* view);
// Mirrors every direct child widget of the receiver, in child order, except
// the excluded ones.
void mirrorImmediateSubviewsIfNeeded(QWidget* receiver, const QSet<QWidget*>& excludedViews = {});
// "<view> is not a subview of <receiver>, cannot mirror its layout", with
// the widgets' debug descriptions.
QString mirrorFailureMessage(const QWidget* view, const QWidget* receiver);

// A picture of the widget's rectangle as it draws now, children included,
// at the device pixel ratio of its screen; an empty image when the widget
// gives none (no area).
QImage snapshot(QWidget* view);
// A picture of a widget that is in no window: it is laid out at the size it
// wants (its size hint), drawn without being shown, and destroyed.
QImage snapshot(std::unique_ptr<QWidget> view);

} // namespace ExtNSView
