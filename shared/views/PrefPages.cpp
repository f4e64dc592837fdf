// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefPages.h"

#include <utility>

#include <QHash>
#include <QWidget>

#include "views/PrefAboutView.h"
#include "views/PrefFinderView.h"
#include "views/PrefGeneralView.h"
#include "views/PrefMyAppsView.h"
#include "views/PrefPageContext.h"
#include "views/PrefModelConfTableView.h"
#include "views/PrefTabs.h"

namespace
{

// Turns a tab identifier into a new page widget. makePage() checks the identifier, then prefers a
// factory from this process-wide table and otherwise falls back to builtInPage(). setFactory()
// edits the same table, which is created on first use and has entries only for tabs whose page is
// overridden.
QHash<QString, PrefPages::Factory>& factories()
{
    static QHash<QString, PrefPages::Factory> table;
    return table;
}

// The page each tab shows unless a factory is set for it.
QWidget* builtInPage(PrefPageContext& context)
{
    const QString& tab = context.tabId();
    // General: given context.prefViewModel() and context.globalViewModel().
    if (tab == PrefTabs::prefGenerate)
        return new PrefGeneralView(context.prefViewModel(), context.globalViewModel());
    // Models: given context.prefViewModel() and context.modelManager().
    if (tab == PrefTabs::prefModels)
        return new PrefModelConfTableView(context.modelManager(), context.prefViewModel());
    if (tab == PrefTabs::prefFinder)
        return new PrefFinderView(context.prefViewModel());
    if (tab == PrefTabs::prefMyApps)
        return new PrefMyAppsView(context.prefViewModel());
    if (tab == PrefTabs::prefAbout)
        return new PrefAboutView(context.prefViewModel());
    return nullptr;
}

} // namespace

namespace PrefPages
{

QWidget* makePage(PrefPageContext& context)
{
    if (!PrefTabs::isPage(context.tabId()))
        return nullptr;
    // value() gives an empty function for a tab without an entry and inserts nothing. Working on a
    // copy keeps the callable alive even if the factory calls setFactory() for its own tab.
    const Factory factory = factories().value(context.tabId());
    return factory ? factory(context) : builtInPage(context);
}

Factory setFactory(const QString& tabId, Factory factory)
{
    if (!PrefTabs::isPage(tabId))
        return {};
    // take() removes the old entry, so an empty factory leaves the tab without one and the
    // built-in page returns. Passing the returned value back in undoes an override.
    Factory previous = factories().take(tabId);
    if (factory)
        factories()[tabId] = std::move(factory);
    return previous;
}

QWidget* placeholderPage(const QString& tabId)
{
    auto* page = new QWidget;
    page->setObjectName(tabId + QStringLiteral("Placeholder"));
    return page;
}

} // namespace PrefPages
