// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWindow>

#include "foundation/system/AlertPresenter.h"

class QWidget;

// Shows the library's alerts as message boxes: modal ones application-wide,
// sheets as window-modal boxes on their window. Every box belongs to a
// window of the program (the sheet's window; for modal alerts the active
// window, or the one last active), so the window manager keeps it above
// that window and centres it there; a floating alert also stays above the
// program's stay-on-top windows.
//
// Made on the main thread after the application object.
class MessageBoxAlertPresenter final : public AlertPresenter
{
public:
    MessageBoxAlertPresenter();
    ~MessageBoxAlertPresenter() override;
    MessageBoxAlertPresenter(const MessageBoxAlertPresenter&) = delete;
    MessageBoxAlertPresenter& operator=(const MessageBoxAlertPresenter&) = delete;

    int runModal(const AlertRequest& request) override;
    void beginSheet(const AlertRequest& request, QWindow* window, std::function<void(int)> completion) override;
    QWindow* keyWindow() const override;

private:
    // The window an alert that names none belongs to.
    QWidget* askingWindow() const;

    QPointer<QWindow> m_lastActive;
    QMetaObject::Connection m_focusTracking;
};
