// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QWidget>

#include "catalogue/InterfaceLanguage.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/ProgramIdentity.h"
#include "interface/FileDialogPanelPresenter.h"
#include "foundation/KelvoApp.h"
#include "interface/MessageBoxAlertPresenter.h"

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

    QWidget window;
    window.setWindowTitle(QStringLiteral("Lumvane"));
    window.setFixedSize(600, 386);
    window.show();
    return QApplication::exec();
}
