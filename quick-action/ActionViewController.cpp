// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionViewController.h"

#include "QuickActionView.h"
#include "catalogue/MDBHelper.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/identity/MyAppsId.h"
#include "foundation/identity/ReleaseChannel.h"
#include "models/ModelDownloads.h"
#include "pipeline/ExtensionContext.h"
#include "pipeline/GlobalViewModel.h"
#include "reporting/AnalyticsClient.h"
#include "reporting/ErrorReportingClient.h"
#include "reporting/MTrack.h"
#include "update/MUpdaterViewModel.h"
#include "views/LightDarkViewModifier.h"

ActionViewController::ActionViewController(QObject* parent)
    : QObject(parent)
{
    // The window shows only after the database is ready, the shipped model
    // included: the state object reads the models when it is made.
    MDBHelper::shared().startupTask();
    AnalyticsClient::initialize(MTrack::analyticsConfiguration());
    MTrack::registerSuperProperties();
    MTrack::track(MTrackEvent::quickActionStart);
    ErrorReportingClient::start(MTrack::errorReportingOptions());
    MUpdaterViewModel::shared().checkUpdateOnStart();
}

ActionViewController::~ActionViewController() { delete m_view; }

void ActionViewController::setExtensionContext(const std::shared_ptr<ExtensionContext>& context)
{
    m_extensionContext = context;
}

QuickActionView* ActionViewController::view()
{
    loadView();
    return m_view;
}

void ActionViewController::loadView()
{
    if (m_view)
        return;
    // Every request counts as one start.
    KelvoApp::landedKelvo(MyAppsId::pixeno, ReleaseChannel::appstore);
    GlobalViewModel& globalViewModel = GlobalViewModel::shared();
    // Models installed or deleted on the models page reach the model menu
    // (one connection, whichever start or request made it first).
    connect(&ModelDownloads::shared(),
        &ModelDownloads::downloadedModelsChanged,
        &globalViewModel,
        &GlobalViewModel::reloadDownloadedModels,
        Qt::UniqueConnection);
    globalViewModel.receiveExtensionContext(m_extensionContext);
    LightDarkViewModifier::install();
    m_view = new QuickActionView(globalViewModel);
}

void ActionViewController::cancel()
{
    if (!m_extensionContext)
        return;
    GlobalViewModel& globalViewModel = GlobalViewModel::shared();
    // The state object's run stops with the request it serves.
    if (globalViewModel.extensionContext() == m_extensionContext) {
        globalViewModel.cancelQuickAction();
    } else {
        m_extensionContext->cancelRequest(ExtensionContext::userCancelledErrorCode);
    }
}
