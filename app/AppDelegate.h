// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <thread>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "foundation/url/Url.h"

class GlobalViewModel;
class MainWindow;
class QAction;
class QMenu;
class QToolBar;
class SettingsStore;

// The main program's start-up and its window, menus and toolbar. main()
// makes one after the application object; the constructor does the first
// start's step, start() the start-up sequence. Open requests (files on the
// command line, files a later start hands over) may come at any time: before
// start() they wait, afterwards they become rows at once.
//
// Main thread; lives as long as the program.
class AppDelegate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDelegate)

public:
    // Reads "firstTimeStart": on the first start clears it, and stores the
    // light look when the desktop is not dark.
    explicit AppDelegate(SettingsStore& settings, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The start-up sequence: launch registration, database, usage events and
    // error reports, the update check, the state object, the main window
    // with its toolbar and menus, the window brought to the front, queued
    // files added, and the follow-up two seconds later. On the first start
    // the shipped model is installed on a worker once the window shows (it
    // takes about a second), and offered when it is ready.
    void start();

    MainWindow* window() const;
    GlobalViewModel* globalViewModel() const { return m_globalViewModel; }
    bool isFirstTimeInit() const { return m_isFirstTimeInit; }
    const QList<Url>& initFromURLs() const { return m_initFromURLs; }

    // Open requests: URLs as they are (none ignored), paths kept when they
    // hold "/" (made file URLs). Both end in receiveOpenedURLs().
    void openURLs(const QList<Url>& urls);
    void openFiles(const QStringList& paths);
    // Logs "Init from urls: " with the list; adds them as rows, or keeps
    // them until start() has made the state object.
    void receiveOpenedURLs(const QList<Url>& urls);
    // Posts setting the window's title again.
    void updateMainWinTitle();
    // Shows the main window (again, when it was closed or minimised), raises
    // it and gives it the focus: a later start of the program lands here.
    // Nothing before start().
    void bringMainWindowToFront();

    // The toolbar's items: "confItem" shown, "addItem" made but never shown.
    static QStringList toolbarDefaultItemIdentifiers();
    static QStringList toolbarAllowedItemIdentifiers();
    // A new action for an identifier of the toolbar; nullptr for others.
    QAction* makeToolbarItem(const QString& identifier);

    // The actions of the menus and the toolbar.
    void showPrefWinX();
    void showPreferences();
    void menuStayOnTop();
    void menuLightTheme();
    void editSelectAll();
    void editTextPaste();
    void addImag();
    void cleanOutputHistory();
    void addDemoImages();
    void showAbout();

    // The shipped model is being installed after the window showed (the
    // first start); it is offered once it is ready.
    bool isInstallingEmbedModel() const { return m_installingEmbedModel; }

private:
    void installEmbedModelAfterStart();
    void buildMainWindow();
    void buildToolbar();
    void buildAppMenu();
    void buildViewMenu();
    void buildEditMenu();
    QMenu* addMenu(const QString& title);
    QAction* addItem(QMenu* menu, const QString& objectName, const QString& title, void (AppDelegate::*action)());

    SettingsStore& m_settings;
    QPointer<MainWindow> m_window;
    GlobalViewModel* m_globalViewModel = nullptr;
    bool m_isFirstTimeInit = false;
    QList<Url> m_initFromURLs;
    bool m_installingEmbedModel = false;
    // The first start's install of the shipped model; waited for when the
    // delegate goes.
    std::jthread m_installWorker;
};
