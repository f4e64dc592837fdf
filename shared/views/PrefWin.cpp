// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefWin.h"

#include <algorithm>

#include <QApplication>
#include <QWindow>

#include "pipeline/PreferencesWindowCheck.h"

namespace
{

// True when window is the native window of a preferences window.
bool isPrefWin(const QWindow* window)
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.cbegin(), widgets.cend(), [window](const QWidget* widget) {
        return widget->windowHandle() == window && qobject_cast<const PrefWin*>(widget);
    });
}

} // namespace

PrefWin::PrefWin(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    PreferencesWindowCheck::install(isPrefWin);
}

PrefWin::~PrefWin() = default;
