// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

class QWindow;

enum class AlertStyle {
    warning = 0,
    informational = 1,
    critical = 2,
};

// Responses of an alert: the first button answers 1000, the second 1001...
inline constexpr int alertFirstButtonReturn = 1000;
inline constexpr int alertSecondButtonReturn = 1001;
inline constexpr int alertThirdButtonReturn = 1002;

struct AlertRequest {
    AlertStyle style = AlertStyle::informational;
    QString messageText;
    QString informativeText;
    QStringList buttons;
    // Kept above every other window of the program, its stay-on-top windows
    // included, as a modal alert is.
    bool floating = true;
};

// The seam through which the library shows alerts. The production presenter
// uses message boxes; tests install a recording one that answers at once.
// Every call comes on the main thread.
class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;

    // Shows the alert and waits for the answer; returns the response.
    virtual int runModal(const AlertRequest& request) = 0;
    // Shows the alert attached to window and returns at once; completion gets
    // the response later on the main thread.
    virtual void beginSheet(const AlertRequest& request, QWindow* window, std::function<void(int)> completion) = 0;
    // The window that has the keyboard focus, if any.
    virtual QWindow* keyWindow() const = 0;
};

namespace Alerts
{

// The installed presenter. Until a program installs its own, alerts are
// answered with the first button and their text goes to the diagnostic print.
std::shared_ptr<AlertPresenter> presenter();
// Installs a presenter (none restores the default) and returns the previous one.
std::shared_ptr<AlertPresenter> setPresenter(std::shared_ptr<AlertPresenter> presenter);

} // namespace Alerts
