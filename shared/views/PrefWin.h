// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

class GlobalViewModel;
class PrefView;
class PrefViewModel;
class QAction;
class QActionGroup;
class QToolBar;

// The preferences window: a toolbar of the five pages ("prefToolbar", icon
// above label, the selected page's item checked) over PrefView, which shows
// the page of prefViewModel's selected tab. Opened through MWinKit, which
// keeps the one window of the process; closing only hides it, and it keeps
// its page.
//
// The window is 550 x 400 below its toolbar, resizable, without a maximise
// button, centred on its screen; it follows the program's light or dark
// theme. Making one teaches the core's key monitor to tell it apart from
// the program's other windows: keys typed into it always reach it
// unchanged. Destroying it prints "-- PrefWin deinit". Main thread.
class PrefWin final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefWin)

public:
    static constexpr int contentWidth = 550;
    static constexpr int contentHeight = 400;

    // The window of the preferences of the program whose state object
    // globalViewModel is (its general page works on it); the state object
    // outlives the window.
    explicit PrefWin(GlobalViewModel& globalViewModel);
    ~PrefWin() override;

    PrefViewModel* prefViewModel() const { return m_prefViewModel; }
    PrefView* prefView() const { return m_prefView; }
    QToolBar* toolbar() const { return m_toolbar; }

    // The toolbar's identifiers: the five pages in order; every one is
    // allowed and selectable.
    static QStringList toolbarDefaultItemIdentifiers();
    static QStringList toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }
    static QStringList toolbarSelectableItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }
    // The toolbar's item of a page (its object name is the identifier);
    // null for any other identifier.
    QAction* toolbarItem(const QString& identifier) const;
    // The checked item's identifier; empty when none is checked.
    QString selectedItemIdentifier() const;
    // Checks the item of the identifier; an identifier of no item leaves
    // none checked.
    void setSelectedItemIdentifier(const QString& identifier);

    // Kept above other windows (true) or a normal window. A shown window is
    // shown again, as changing it hides it.
    void setFloating(bool floating);
    bool isFloating() const;

public slots:
    // The toolbar's actions: each shows its page. doMyApps first records
    // the "View Tavelin Apps" usage event, on every click.
    void doGeneral();
    void doModels();
    void doFinder();
    void doMyApps();
    void doPrefAbout();

private:
    QAction* makeToolbarItem(const QString& identifier, const QString& label, const QString& symbol);
    void select(const QString& identifier);

    PrefViewModel* m_prefViewModel;
    PrefView* m_prefView = nullptr;
    QToolBar* m_toolbar = nullptr;
    QActionGroup* m_items = nullptr;
};
