// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up sequence and the open requests. The menus and the toolbar are
// in AppDelegateMenus.cpp.
#include "AppDelegate.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "AppKeys.h"
#include "AppOperations.h"
#include "ContentView.h"
#include "MainWindow.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/ModelProfile.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/identity/MyAppsId.h"
#include "foundation/identity/ReleaseChannel.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/MainQueue.h"
#include "foundation/system/SettingsStore.h"
#include "models/ModelDownloads.h"
#include "pipeline/GlobalViewModel.h"
#include "reporting/AnalyticsClient.h"
#include "reporting/ErrorReportingClient.h"
#include "reporting/LogMan.h"
#include "reporting/MTrack.h"
#include "settings/Keys.h"
#include "update/MUpdaterViewModel.h"

// Carries the program from construction to a running window, and takes in files to open at any
// point on the way. The constructor settles whether this is the first start, and start() passes
// that on to the shared state object, builds the window on top of it and then adds the waiting
// files. Whether that state object pointer is set decides if an open request is queued or handled
// directly. On a first start a worker thread may install a model meanwhile; its result returns
// through the main queue, so the state object is changed on the main thread.
AppDelegate::AppDelegate(SettingsStore& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    const bool firstStart = m_settings.get(AppKeys::firstTimeStart);
    if (firstStart) {
        m_isFirstTimeInit = true;
        m_settings.set(AppKeys::firstTimeStart, !firstStart);
        if (!KelvoApp::isSystemDarkMode())
            m_settings.set(Keys::colorSchemeLight, true);
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [] {
            DiagnosticPrint::line(QStringLiteral("-- applicationWillTerminate"));
        });
    }
}

// Joins the worker before the members it was started from go. The window has no parent, so it is
// deleted here; the QPointer is null if it has already gone, and deleting null does nothing.
AppDelegate::~AppDelegate()
{
    if (m_installWorker.joinable())
        m_installWorker.join();
    delete m_window;
}

MainWindow* AppDelegate::window() const { return m_window; }

void AppDelegate::start()
{
    KelvoApp::landedKelvo(MyAppsId::pixeno, ReleaseChannel::webshop);
    // True when the model's install was left for later; it then runs on the worker below.
    const bool installLater = MDBHelper::shared().startupTask(MDBHelper::EmbedModelInstall::later);
    AnalyticsClient::initialize(MTrack::analyticsConfiguration());
    MTrack::registerSuperProperties();
    MTrack::track(MTrackEvent::quickActionStart);
    ErrorReportingClient::start(MTrack::errorReportingOptions());
    MUpdaterViewModel::shared().checkUpdateOnStart();
    // From here on, receiveOpenedURLs() adds files directly and no longer queues them.
    m_globalViewModel = &GlobalViewModel::shared();
    // Models installed or deleted on the models page reach the model menu
    // (one connection, whichever start or request made it first).
    connect(&ModelDownloads::shared(),
        &ModelDownloads::downloadedModelsChanged,
        m_globalViewModel,
        &GlobalViewModel::reloadDownloadedModels,
        Qt::UniqueConnection);
    m_globalViewModel->setIsFirstTimeUseApp(m_isFirstTimeInit);
    if (installLater)
        installEmbedModelAfterStart();

    // The order matters: the content view takes a reference to the state object set above, and the
    // toolbar and menus attach to the window made here.
    buildMainWindow();
    buildToolbar();
    buildAppMenu();
    buildViewMenu();
    buildEditMenu();
    m_globalViewModel->setMainWindow(m_window);

    if (KelvoApp::isXCodePreviewMode()) {
        DiagnosticPrint::line(QStringLiteral("Inside preview not show the main window"));
    } else {
        m_window->show();
        KelvoApp::bringWindowToFront();
    }
    // Requests that came before start() are added together in order of arrival, then cleared so
    // they are not added twice.
    if (!m_initFromURLs.isEmpty()) {
        m_globalViewModel->addImageFiles(m_initFromURLs);
        m_initFromURLs.clear();
    }
    AppOperations::scheduleLaunchFollowUp(m_window);
}

// Takes the shipped model out of the offered list, installs it on a worker, then replaces the list
// with the downloaded models. The selected key is checked after both changes, since the list it
// refers to has changed.
void AppDelegate::installEmbedModelAfterStart()
{
    // Not offered until it can run.
    QList<RModel> offered = m_globalViewModel->models();
    offered.removeIf([](const RModel& model) { return model.modelKey == ModelKeys::shipped; });
    m_globalViewModel->setModels(offered);
    m_globalViewModel->checkSelectionModelKey();
    m_installingEmbedModel = true;
    // The worker only carries the guard along; it is tested on the main thread, where the delegate
    // lives. A task still queued after the delegate has gone finds null and returns.
    m_installWorker = std::jthread([guard = QPointer<AppDelegate>(this)] {
        MDBHelper::shared().initEmbedModel();
        MainQueue::async([guard] {
            if (!guard)
                return;
            guard->m_installingEmbedModel = false;
            guard->m_globalViewModel->setModels(MDBHelper::shared().getDownloadedModels());
            guard->m_globalViewModel->checkSelectionModelKey();
        });
    });
}

void AppDelegate::buildMainWindow()
{
    m_window = new MainWindow(m_settings);
    m_window->setCentralWidget(new ContentView(*m_globalViewModel, m_settings, m_window));
}

void AppDelegate::bringMainWindowToFront()
{
    if (!m_window)
        return;
    // show() alone would leave a minimised window minimised, so that state is cleared first.
    // Otherwise show() keeps the window's state, such as maximised.
    if (m_window->isMinimized()) {
        m_window->showNormal();
    } else {
        m_window->show();
    }
    m_window->raise();
    m_window->activateWindow();
}

void AppDelegate::openURLs(const QList<Url>& urls)
{
    if (!urls.isEmpty())
        receiveOpenedURLs(urls);
}

void AppDelegate::openFiles(const QStringList& paths)
{
    QList<Url> urls;
    for (const QString& path : paths) {
        // "/tmp/a.png" is kept and "a.png" is dropped. If no path is left, nothing is logged or
        // added.
        if (path.contains(QLatin1Char('/')))
            urls.append(Url::fileURLWithPath(path));
    }
    if (!urls.isEmpty())
        receiveOpenedURLs(urls);
}

void AppDelegate::receiveOpenedURLs(const QList<Url>& urls)
{
    QStringList printed;
    for (const Url& url : urls)
        printed << url.absoluteString();
    LogMan::shared().info(QStringLiteral("Init from urls: [") + printed.join(QStringLiteral(", ")) + QLatin1Char(']'));
    if (m_globalViewModel) {
        m_globalViewModel->addImageFiles(urls);
    } else {
        // Appends, so several requests before start() add up.
        m_initFromURLs.append(urls);
    }
}

void AppDelegate::updateMainWinTitle()
{
    // Captures a copy of the QPointer, so a window deleted before the task runs is skipped. Called
    // before the window exists, it captures null and does nothing.
    MainQueue::async([window = m_window] {
        if (window)
            window->setWindowTitle(KelvoApp::appDisplayName());
    });
}
