// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QString>

class PrefPageContext;
class QWidget;

// The page widget of each preferences tab. PrefView asks for a new page
// every time a tab is brought up and destroys it when another tab is shown.
//
// The built-in pages are listed in PrefPages.cpp (builtInPage), one line per
// tab; a page view replaces its tab's placeholder there. setFactory replaces
// a tab's page at run time, for the whole process (tests use it). Main
// thread.
namespace PrefPages
{

// Makes the page from the context (the page is reparented into the view).
using Factory = std::function<QWidget*(PrefPageContext& context)>;

// A new page for the tab of the context: the factory set for it, or the
// built-in one; none for an identifier that names no page.
QWidget* makePage(PrefPageContext& context);
// Sets the page of a tab (an empty factory restores the built-in page) and
// returns the factory set before (empty when it was the built-in one).
// Nothing for an identifier that names no page.
Factory setFactory(const QString& tabId, Factory factory);
// The empty page that stands for a tab whose page view is not there yet:
// a plain widget named "<tabId>Placeholder".
QWidget* placeholderPage(const QString& tabId);

} // namespace PrefPages
