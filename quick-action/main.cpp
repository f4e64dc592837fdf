// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>

#include <QApplication>

#include "ActionViewController.h"
#include "QuickActionView.h"
#include "foundation/files/CommandLineFiles.h"
#include "foundation/system/TerminationSignals.h"
#include "interface/dialogs/FileDialogPanelPresenter.h"
#include "interface/dialogs/MessageBoxAlertPresenter.h"
#include "interface/promotion/TavelinAppsWin.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/QuickActionHost.h"
#include "settings/InterfaceLanguage.h"
#include "settings/ProgramIdentity.h"

// Started by the file manager with the selected files (paths or file URLs);
// without files it shows its window with an empty list. Ends once the
// request has ended: with 0 when every image got its result beside it, with
// 1 otherwise (closed, stopped, a failure, no image among the files).
// SIGTERM, SIGINT and SIGHUP end it as Close does.
int main(int argc, char* argv[])
{
    ProgramIdentity::install(Program::quickAction);
    // Every argument names a file: Qt gets the program's name alone.
    const QStringList arguments = CommandLineFiles::arguments(argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const TerminationSignals endSignals;
    QApplication::setApplicationName(QStringLiteral("Lumvane Quick Action"));
    QApplication::setOrganizationName(QStringLiteral("Lumvane"));
    InterfaceLanguage::applyAtStart(app);
    Alerts::setPresenter(std::make_shared<MessageBoxAlertPresenter>());
    Panels::setPresenter(std::make_shared<FileDialogPanelPresenter>());
    TavelinAppsWin::installOpener();

    // The request ends the program once it is cancelled, or completed and
    // its results placed beside the selected files.
    const auto host = std::make_shared<QuickActionHost>(QuickActionHost::fileURLs(arguments));
    QObject::connect(host.get(), &QuickActionHost::finished, &app, &QApplication::quit);

    ActionViewController controller;
    controller.setExtensionContext(host);
    QObject::connect(&endSignals, &TerminationSignals::received, &controller, [&controller] {
        controller.cancel();
        QApplication::closeAllWindows();
    });
    QuickActionView* view = controller.view();
    QObject::connect(host.get(),
        &QuickActionHost::placementFailed,
        &GlobalViewModel::shared(),
        &GlobalViewModel::reportPlacementFailure);
    view->show();
    QApplication::exec();
    // Nothing the request made is left half placed.
    host->waitForPlacement();
    return host->exitStatus();
}
