// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QIcon>

#include "AppDelegate.h"
#include "AppLaunch.h"
#include "SingleInstance.h"
#include "foundation/files/CommandLineFiles.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/TerminationSignals.h"
#include "interface/dialogs/FileDialogPanelPresenter.h"
#include "interface/dialogs/MessageBoxAlertPresenter.h"
#include "interface/promotion/TavelinAppsWin.h"
#include "settings/InterfaceLanguage.h"
#include "settings/ProgramIdentity.h"
#include "views/LightDarkViewModifier.h"

// Started by the desktop, from its menu or with files to open (paths or file
// URLs). A second start hands its files to the running program and ends.
// SIGTERM, SIGINT and SIGHUP end it as Quit does.
int main(int argc, char* argv[])
{
    ProgramIdentity::install(Program::app);
    // Every argument names a file: Qt gets the program's name alone.
    const QStringList arguments = CommandLineFiles::arguments(argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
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

    const QStringList files = AppLaunch::absolutePaths(arguments);
    SingleInstance instance;
    switch (instance.claim(files, SingleInstance::replacedProcess())) {
    case SingleInstance::Claim::running:
        break;
    case SingleInstance::Claim::handedOver:
        return 0;
    case SingleInstance::Claim::failed:
        std::fprintf(stderr, "%s\n", qPrintable(instance.failure()));
        return 1;
    }

    AppLaunch::setWindowIcon(app);
    LightDarkViewModifier::install();
    TavelinAppsWin::installOpener();
    AppDelegate delegate(SettingsStore::standard());
    AppLaunch::connect(delegate, instance);
    delegate.openFiles(files);
    delegate.start();
    return QApplication::exec();
}
