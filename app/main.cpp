// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QMainWindow>

#include "settings/InterfaceLanguage.h"
#include "catalogue/MDBHelper.h"
#include "settings/ProgramIdentity.h"
#include "interface/FileDialogPanelPresenter.h"
#include "foundation/identity/KelvoApp.h"
#include "interface/MessageBoxAlertPresenter.h"
#include "interface/TavelinAppsWin.h"
#include "views/LightDarkViewModifier.h"

int main(int argc, char* argv[])
{
    ProgramIdentity::install(Program::app);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumvane"));
    QApplication::setOrganizationName(QStringLiteral("Lumvane"));
    InterfaceLanguage::applyAtStart(app);
    Alerts::setPresenter(std::make_shared<MessageBoxAlertPresenter>());
    Panels::setPresenter(std::make_shared<FileDialogPanelPresenter>());

    KelvoApp::landedKelvo(MyAppsId::pixeno, ReleaseChannel::webshop);
    MDBHelper::shared().startupTask();

    LightDarkViewModifier::install();
    TavelinAppsWin::installOpener();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Lumvane"));
    window.resize(600, 500);
    window.show();
    return QApplication::exec();
}
