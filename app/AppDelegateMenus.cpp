// SPDX-License-Identifier: GPL-3.0-or-later
// The menus, the toolbar and their actions.
#include "AppDelegate.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>

#include "AppOperations.h"
#include "MainWindow.h"
#include "MainWindowText.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/Bundle.h"
#include "foundation/text/MText.h"
#include "interface/symbols/Symbols.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/AppText.h"
#include "settings/Keys.h"
#include "views/MWinKit.h"

namespace
{

const QString confItem = QStringLiteral("confItem");
const QString addImagesItem = QStringLiteral("addItem");

// The shortcuts the other platform gives with Command take Control here;
// where that is the desktop's own (Ctrl+Alt+T opens a terminal) or the
// desktop has its own key for the action (full screen), the nearest free
// one. Made when the menus are built: key bindings need the application
// object.
QKeySequence preferencesKeys() { return QKeySequence(QStringLiteral("Ctrl+,")); }
QKeySequence stayOnTopKeys() { return QKeySequence(QStringLiteral("Ctrl+Shift+T")); }
// F11 in every session (a plain X session has no binding of its own), then
// the desktop's own binding where it has one (Ctrl+F11 on GNOME).
QList<QKeySequence> fullScreenKeys()
{
    QList<QKeySequence> keys { QKeySequence(Qt::Key_F11) };
    const QList<QKeySequence> desktop = QKeySequence::keyBindings(QKeySequence::FullScreen);
    for (const QKeySequence& key : desktop) {
        if (!keys.contains(key))
            keys.append(key);
    }
    return keys;
}

} // namespace

QStringList AppDelegate::toolbarDefaultItemIdentifiers() { return { confItem }; }

QStringList AppDelegate::toolbarAllowedItemIdentifiers() { return { QStringLiteral("flexibleSpace"), confItem }; }

QAction* AppDelegate::makeToolbarItem(const QString& identifier)
{
    QString symbol;
    QString label;
    void (AppDelegate::*action)() = nullptr;
    if (identifier == confItem) {
        symbol = QStringLiteral("gear");
        label = MText::sysPreferences();
        action = &AppDelegate::showPreferences;
    } else if (identifier == addImagesItem) {
        symbol = QStringLiteral("plus.rectangle");
        label = MainWindowText::textAddImages();
        action = &AppDelegate::addImag;
    } else {
        return nullptr;
    }
    auto* item = new QAction(Symbols::icon(symbol), label, m_window);
    item->setObjectName(identifier);
    item->setToolTip(label);
    connect(item, &QAction::triggered, this, action);
    return item;
}

void AppDelegate::buildToolbar()
{
    auto* toolbar = new QToolBar(m_window);
    toolbar->setObjectName(QStringLiteral("mainTool"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(22, 22));
    // Not customisable: no menu to hide it or change what it shows.
    toolbar->toggleViewAction()->setVisible(false);
    m_window->setContextMenuPolicy(Qt::NoContextMenu);
    // The items sit on the right, as the other platform puts them.
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    for (const QString& identifier : toolbarDefaultItemIdentifiers()) {
        if (QAction* item = makeToolbarItem(identifier))
            toolbar->addAction(item);
    }
    m_window->addToolBar(Qt::TopToolBarArea, toolbar);
}

QMenu* AppDelegate::addMenu(const QString& title)
{
    QMenu* menu = m_window->menuBar()->addMenu(title);
    menu->setTitle(title);
    return menu;
}

QAction* AppDelegate::addItem(
    QMenu* menu, const QString& objectName, const QString& title, void (AppDelegate::*action)())
{
    QAction* item = menu->addAction(title);
    item->setObjectName(objectName);
    connect(item, &QAction::triggered, this, action);
    return item;
}

void AppDelegate::buildAppMenu()
{
    QMenu* menu = addMenu(KelvoApp::appDisplayName());
    menu->setObjectName(QStringLiteral("appMenu"));
    addItem(menu, QStringLiteral("aboutItem"), MText::sysAbout(), &AppDelegate::showAbout);
    menu->addSeparator();
    addItem(menu, QStringLiteral("preferencesItem"), MText::sysPreferences(), &AppDelegate::showPrefWinX)
        ->setShortcut(preferencesKeys());
    menu->addSeparator();
    // Two operations no other control offers: the demonstration pictures and
    // forgetting the remembered output folders.
    addItem(
        menu, QStringLiteral("addDemoImagesItem"), MainWindowText::textAddDemoImages(), &AppDelegate::addDemoImages);
    addItem(menu,
        QStringLiteral("cleanOutputHistoryItem"),
        AppText::textCleanSavedOutputHistory(),
        &AppDelegate::cleanOutputHistory);
    menu->addSeparator();
    QAction* quit = menu->addAction(MText::sysQuit());
    quit->setObjectName(QStringLiteral("quitItem"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, qApp, &QApplication::closeAllWindows);
}

void AppDelegate::buildViewMenu()
{
    QMenu* menu = addMenu(MText::sysView());
    menu->setObjectName(QStringLiteral("viewMenu"));
    QAction* fullScreen = menu->addAction(MText::sysEnterFullScreen());
    fullScreen->setObjectName(QStringLiteral("fullScreenItem"));
    fullScreen->setShortcuts(fullScreenKeys());
    connect(fullScreen, &QAction::triggered, this, [this] {
        if (m_window->isFullScreen()) {
            m_window->showNormal();
        } else {
            m_window->showFullScreen();
        }
    });
    QAction* stayOnTop
        = addItem(menu, QStringLiteral("stayOnTopItem"), MText::sysStayOnTop(), &AppDelegate::menuStayOnTop);
    stayOnTop->setShortcut(stayOnTopKeys());
    // Shows the setting, whoever writes it (this item, its key, the general
    // page); a click flips the setting, which then sets the mark.
    stayOnTop->setCheckable(true);
    stayOnTop->setChecked(m_settings.get(Keys::appFloating));
    connect(&m_settings, &SettingsStore::changed, stayOnTop, [this, stayOnTop](const QString& key) {
        if (key == Keys::appFloating.name)
            stayOnTop->setChecked(m_settings.get(Keys::appFloating));
    });
    addItem(menu, QStringLiteral("lightDarkItem"), MText::sysLightDarkThemeSwitch(), &AppDelegate::menuLightTheme);
}

void AppDelegate::buildEditMenu()
{
    QMenu* menu = addMenu(MText::sysEdit());
    menu->setObjectName(QStringLiteral("editMenu"));
    QAction* selectAll
        = addItem(menu, QStringLiteral("selectAllItem"), MText::sysSelectAll(), &AppDelegate::editSelectAll);
    selectAll->setShortcut(QKeySequence::SelectAll);
    QAction* paste = addItem(menu, QStringLiteral("pasteItem"), MText::sysPaste(), &AppDelegate::editTextPaste);
    paste->setShortcut(QKeySequence::Paste);
    // Reached from every widget of the window, the task table included.
    for (QAction* item : { selectAll, paste })
        item->setShortcutContext(Qt::WindowShortcut);
}

void AppDelegate::showPrefWinX() { MWinKit::showPrefWin(nullptr, QStringLiteral("prefGenerate")); }

void AppDelegate::showPreferences() { MWinKit::showPrefWin(nullptr, std::nullopt); }

void AppDelegate::menuStayOnTop() { m_settings.set(Keys::appFloating, !m_settings.get(Keys::appFloating)); }

void AppDelegate::menuLightTheme() { m_settings.set(Keys::colorSchemeLight, !m_settings.get(Keys::colorSchemeLight)); }

void AppDelegate::editSelectAll()
{
    if (!m_globalViewModel || m_globalViewModel->actionImgs().isEmpty())
        return;
    m_globalViewModel->setSelectionQARows({});
    for (const ImgTaskVM& row : m_globalViewModel->actionImgs()) {
        QSet<QString> selection = m_globalViewModel->selectionQARows();
        selection.insert(row.id());
        m_globalViewModel->setSelectionQARows(selection);
    }
}

void AppDelegate::editTextPaste()
{
    if (m_globalViewModel)
        AppOperations::pasteFromPasteboard(*m_globalViewModel);
}

void AppDelegate::addImag() { GlobalViewModel::shared().chooseImages(); }

void AppDelegate::cleanOutputHistory() { GlobalViewModel::shared().cleanOutputHistory(); }

void AppDelegate::addDemoImages()
{
    if (m_globalViewModel)
        AppOperations::loadDemoImages(*m_globalViewModel);
}

void AppDelegate::showAbout()
{
    // The standard about box: the icon, the name and the version. Not modal
    // to the program: it stays until closed.
    auto* box = new QMessageBox(m_window);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(MText::sysAbout());
    box->setText(QStringLiteral("<b>%1</b>").arg(KelvoApp::appDisplayName().toHtmlEscaped()));
    box->setInformativeText(
        QStringLiteral("%1 (%2)").arg(KelvoApp::version(), QString::number(KelvoApp::buildNo())).toHtmlEscaped());
    if (const std::optional<Url> icon
        = Bundle::main().url(QStringLiteral("AppIcon-128"), QStringLiteral("png"), QStringLiteral("icons"))) {
        box->setIconPixmap(QIcon(icon->path()).pixmap(96, 96));
    }
    box->setStandardButtons(QMessageBox::Ok);
    box->setWindowModality(Qt::NonModal);
    box->show();
}
