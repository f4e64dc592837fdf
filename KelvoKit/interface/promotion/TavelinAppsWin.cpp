// SPDX-License-Identifier: GPL-3.0-or-later
#include "TavelinAppsWin.h"

#include <QCloseEvent>
#include <QToolBar>

#include "foundation/identity/MoreOfMyAppsWindow.h"
#include "foundation/system/DiagnosticPrint.h"
#include "interface/promotion/TavelinAppsView.h"
#include "interface/promotion/TavelinAppsViewInWindow.h"
#include "interface/widgets/WindowExt.h"

// Builds a top-level window around the promotion panel and supplies the function that opens such
// windows on request. The constructor nests the panel in a scroll view and that in the window, so
// Qt's parent chain deletes them together and m_panel is only a shortcut into that chain.
// installOpener registers a lambda that makes, shows and focuses a fresh window for the
// applications it is given.
TavelinAppsWin::TavelinAppsWin(const QList<MyAppsId>& apps)
    : QMainWindow(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("tavelinAppsWin"));
    setWindowTitle(QStringLiteral("Tavelin Apps"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tavelinAppsToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    // Disabling this action keeps the user from hiding the toolbar through the main window's
    // context menu.
    toolbar->toggleViewAction()->setEnabled(false);
    addToolBar(toolbar);
    m_panel = new TavelinAppsView(apps, QString(), TavelinAppsViewDisplayPlace::singleWin);
    setCentralWidget(new TavelinAppsViewInWindow(m_panel));
    resize(contentWidth, contentHeight);
    WindowExt::moveToCenter(this);
}

TavelinAppsWin::~TavelinAppsWin() { DiagnosticPrint::line(QStringLiteral("-- TavelinAppsWin deinit")); }

void TavelinAppsWin::closeEvent(QCloseEvent* event)
{
    DiagnosticPrint::line(QStringLiteral("windowWillClose"));
    event->accept();
}

void TavelinAppsWin::installOpener()
{
    MoreOfMyAppsWindow::install([](const QList<MyAppsId>& apps) {
        auto* window = new TavelinAppsWin(apps);
        // Without this attribute each closed window would stay in memory, as its pointer is
        // dropped when the lambda returns.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->raise();
        window->activateWindow();
    });
}
