// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>

#include <QApplication>
#include <QWidget>

#include "settings/InterfaceLanguage.h"
#include "catalogue/MDBHelper.h"
#include "settings/ProgramIdentity.h"
#include "foundation/identity/KelvoApp.h"
#include "interface/FileDialogPanelPresenter.h"
#include "interface/MessageBoxAlertPresenter.h"
#include "interface/TavelinAppsWin.h"
#include "views/LightDarkViewModifier.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/QuickActionHost.h"

// Started by the file manager with the selected files (paths or file URLs);
// without files it shows its window with an empty list.
int main(int argc, char* argv[])
{
    ProgramIdentity::install(Program::quickAction);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumvane Quick Action"));
    QApplication::setOrganizationName(QStringLiteral("Lumvane"));
    InterfaceLanguage::applyAtStart(app);
    Alerts::setPresenter(std::make_shared<MessageBoxAlertPresenter>());
    Panels::setPresenter(std::make_shared<FileDialogPanelPresenter>());

    MDBHelper::shared().startupTask();
    KelvoApp::landedKelvo(MyAppsId::pixeno, ReleaseChannel::appstore);

    // The request ends the program once it is cancelled, or completed and
    // its results placed beside the selected files.
    const auto host = std::make_shared<QuickActionHost>(QuickActionHost::fileURLs(QApplication::arguments().mid(1)));
    QObject::connect(host.get(), &QuickActionHost::finished, &app, &QApplication::quit);
    QObject::connect(host.get(),
        &QuickActionHost::placementFailed,
        &GlobalViewModel::shared(),
        &GlobalViewModel::reportPlacementFailure);
    GlobalViewModel::shared().receiveExtensionContext(host);

    LightDarkViewModifier::install();
    TavelinAppsWin::installOpener();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Lumvane"));
    window.setFixedSize(600, 386);
    window.show();
    const int status = QApplication::exec();
    // Results the file manager has asked for are placed before the end.
    host->waitForPlacement();
    return status;
}
