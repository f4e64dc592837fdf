// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QObject>
#include <QPointer>

class ExtensionContext;
class QuickActionView;

// The Quick Action program's controller, made once per request. Making it
// sets up the process-wide services in this order, each finished before the
// next: the database start-up (MDBHelper::startupTask(), which installs the
// shipped model when it is missing, so this may take a second), usage events
// (the client, the super properties and one "Quick Action Start" event),
// error reports, and the start-up update check. Their failures are their
// own: none reaches the controller.
//
// The host sets the request (setExtensionContext) before it asks for the
// view. Loading the view registers the launch, hands the request to the
// state object (GlobalViewModel::shared(), which starts reading its files)
// and makes the window, QuickActionView, in the program's light or dark look.
// The controller keeps no state but the request and the window it owns.
//
// Main thread.
class ActionViewController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActionViewController)

public:
    explicit ActionViewController(QObject* parent = nullptr);
    ~ActionViewController() override;

    std::shared_ptr<ExtensionContext> extensionContext() const { return m_extensionContext; }
    void setExtensionContext(const std::shared_ptr<ExtensionContext>& context);

    // The window; loads it on first use (loadView()).
    QuickActionView* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    // Registers the launch, hands the request to the state object and makes
    // the window, not yet shown. Once per controller; later calls do
    // nothing.
    void loadView();

    // Ends the request as cancelled by the user
    // (ExtensionContext::userCancelledErrorCode); a run of it stops. Nothing
    // without a request.
    void cancel();

private:
    std::shared_ptr<ExtensionContext> m_extensionContext;
    QPointer<QuickActionView> m_view;
};
