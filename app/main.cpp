// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>

#include <QApplication>
#include <QIcon>

#include "AppDelegate.h"
#include "AppLaunch.h"
#include "SingleInstance.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/TerminationSignals.h"
#include "interface/FileDialogPanelPresenter.h"
#include "interface/MessageBoxAlertPresenter.h"
#include "interface/TavelinAppsWin.h"
#include "settings/InterfaceLanguage.h"
#include "settings/ProgramIdentity.h"
#include "views/LightDarkViewModifier.h"

// Started by the desktop, from its menu or with files to open (paths or file
// URLs). A second start hands its files to the running program and ends.
// SIGTERM, SIGINT and SIGHUP end it as Quit does.
int main(int argc, char* argv[])
{
    ProgramIdentity::install(Program::app);
    QApplication app(argc, argv);
    const TerminationSignals endSignals;
    QObject::connect(&endSignals, &TerminationSignals::received, &app, [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    QApplication::setApplicationName(QStringLiteral("Lumvane"));
    QApplication::setOrganizationName(QStringLiteral("Lumvane"));
    InterfaceLanguage::applyAtStart(app);
    Alerts::setPresenter(std::make_shared<MessageBoxAlertPresenter>());
    Panels::setPresenter(std::make_shared<FileDialogPanelPresenter>());

    const QStringList files = AppLaunch::absolutePaths(QApplication::arguments().mid(1));
    SingleInstance instance;
    if (!instance.claim(files, SingleInstance::replacedProcess()))
        return 0;

    AppLaunch::setWindowIcon(app);
    LightDarkViewModifier::install();
    TavelinAppsWin::installOpener();
    AppDelegate delegate(SettingsStore::standard());
    AppLaunch::connect(delegate, instance);
    delegate.openFiles(files);
    delegate.start();
    return QApplication::exec();
}
