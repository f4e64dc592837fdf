// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefWin.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QToolBar>
#include <QWindow>

#include "foundation/system/DiagnosticPrint.h"
#include "foundation/text/MText.h"
#include "interface/symbols/Symbols.h"
#include "interface/widgets/WindowExt.h"
#include "pipeline/PreferencesWindowCheck.h"
#include "reporting/MTrack.h"
#include "views/LightDarkViewModifier.h"
#include "views/PrefTabs.h"
#include "views/PrefView.h"
#include "views/PrefViewModel.h"

namespace
{

// True when window is the native window of a preferences window.
bool isPrefWin(const QWindow* window)
{
    // Searches the live top-level widgets on each call, so no pointer to a PrefWin is kept that
    // could outlast it. windowHandle() does not create a native window, so a PrefWin that has none
    // yet does not match an existing window.
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.cbegin(), widgets.cend(), [window](const QWidget* widget) {
        return widget->windowHandle() == window && qobject_cast<const PrefWin*>(widget);
    });
}

constexpr int toolbarIconSize = 20;

} // namespace

PrefWin::PrefWin(GlobalViewModel& globalViewModel)
    : QMainWindow(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_prefViewModel(new PrefViewModel(this))
{
    PreferencesWindowCheck::install(isPrefWin);
    LightDarkViewModifier::install();
    setObjectName(QStringLiteral("prefWin"));
    setWindowTitle(MText::sysPreferences());

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("prefToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(toolbarIconSize, toolbarIconSize));
    // The main window's context menu offers this action to hide the toolbar; disabled, it cannot
    // take the page buttons away.
    m_toolbar->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    m_items = new QActionGroup(this);
    // Allows no item to be checked, which setSelectedItemIdentifier() needs for an unknown
    // identifier. The price is that a click can uncheck the current item, which select() puts
    // right.
    m_items->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const QList<PrefTabs::Tab> tabs = PrefTabs::all();
    for (const PrefTabs::Tab& tab : tabs)
        m_toolbar->addAction(makeToolbarItem(tab.identifier, tab.label, tab.symbol));
    // Matches the tab PrefViewModel starts with, so toolbar and page agree from the outset.
    // setChecked() does not emit triggered, so no page slot runs here, before m_prefView exists.
    setSelectedItemIdentifier(PrefTabs::prefGenerate);

    // The PrefView constructor builds the first page at once from the model's selected tab, so
    // m_prefViewModel must already exist.
    m_prefView = new PrefView(m_prefViewModel, globalViewModel, this);
    setCentralWidget(m_prefView);
    // The toolbar's height is added so that the page keeps its full size: with a toolbar 60 high,
    // the window becomes 550 x 460. The items must be in place before this, as the size hint
    // depends on them.
    resize(contentWidth, contentHeight + m_toolbar->sizeHint().height());
    WindowExt::moveToCenter(this);
}

PrefWin::~PrefWin() { DiagnosticPrint::line(QStringLiteral("-- PrefWin deinit")); }

QStringList PrefWin::toolbarDefaultItemIdentifiers() { return PrefTabs::identifiers(); }

QAction* PrefWin::makeToolbarItem(const QString& identifier, const QString& label, const QString& symbol)
{
    using Action = void (PrefWin::*)();
    // Pairs each page with its slot. A new page needs an entry here as well as in PrefTabs, or
    // clicking its item would check it without changing the page.
    const std::array<std::pair<const QString*, Action>, 5> actions { {
        { &PrefTabs::prefGenerate, &PrefWin::doGeneral },
        { &PrefTabs::prefModels, &PrefWin::doModels },
        { &PrefTabs::prefFinder, &PrefWin::doFinder },
        { &PrefTabs::prefMyApps, &PrefWin::doMyApps },
        { &PrefTabs::prefAbout, &PrefWin::doPrefAbout },
    } };
    // Having the action group as parent also makes the action a member of it, so no separate call
    // adds it to m_items.
    auto* item = new QAction(Symbols::icon(symbol), label, m_items);
    item->setObjectName(identifier);
    item->setCheckable(true);
    for (const auto& [tab, action] : actions) {
        if (*tab == identifier)
            connect(item, &QAction::triggered, this, action);
    }
    return item;
}

QAction* PrefWin::toolbarItem(const QString& identifier) const
{
    const QList<QAction*> items = m_items->actions();
    const auto found = std::find_if(
        items.cbegin(), items.cend(), [&identifier](const QAction* item) { return item->objectName() == identifier; });
    return found == items.cend() ? nullptr : *found;
}

QString PrefWin::selectedItemIdentifier() const
{
    const QAction* checked = m_items->checkedAction();
    return checked ? checked->objectName() : QString();
}

void PrefWin::setSelectedItemIdentifier(const QString& identifier)
{
    if (QAction* item = toolbarItem(identifier)) {
        // The group unchecks the previously checked item by itself.
        item->setChecked(true);
    } else if (QAction* checked = m_items->checkedAction()) {
        checked->setChecked(false);
    }
}

// Common end of the toolbar slots: it settles the highlight, then sets the model's tab, whose
// change signal makes PrefView swap pages. Clicking prefAbout while prefGenerate is on show finds
// the item already checked by the click, and the page changes. Clicking prefAbout again unchecks
// it, so it is checked anew, and the model, seeing the same value, emits nothing.
void PrefWin::select(const QString& identifier)
{
    // A click on the checked item unchecks it; the page stays, and so does
    // its highlight.
    setSelectedItemIdentifier(identifier);
    m_prefViewModel->setSelectedTab(identifier);
}

void PrefWin::doGeneral() { select(PrefTabs::prefGenerate); }
void PrefWin::doModels() { select(PrefTabs::prefModels); }
void PrefWin::doFinder() { select(PrefTabs::prefFinder); }
void PrefWin::doMyApps()
{
    MTrack::track(MTrackEvent::viewTavelinApps);
    select(PrefTabs::prefMyApps);
}
void PrefWin::doPrefAbout() { select(PrefTabs::prefAbout); }

void PrefWin::setFloating(bool floating) { WindowExt::setFloating(this, floating); }

bool PrefWin::isFloating() const { return WindowExt::isFloating(this); }
