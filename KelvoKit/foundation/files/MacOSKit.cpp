// SPDX-License-Identifier: GPL-3.0-or-later
#include "MacOSKit.h"

#include <QPointer>
#include <QWindow>

#include "foundation/system/AlertPresenter.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/ErrorText.h"
#include "foundation/text/MText.h"
#include "foundation/system/MainQueue.h"

namespace
{

// The one OK button is the first button, so pressing it answers with the first-button response.
AlertRequest okAlert(AlertStyle style, const QString& message, const QString& informative)
{
    return { style, message, informative, { MText::sysOK() } };
}

void printResponse(int response) { DiagnosticPrint::line(MacOSKit::modalResponseName(response)); }

// Shows a sheet on window; then runs callback, or prints the answer when
// there is none.
void sheet(const AlertRequest& request, QWindow* window, std::function<void()> callback)
{
    // The handler owns the callback because the answer comes after this function has returned. An
    // empty callback selects printing, so a caller that wants silence has to pass a function that
    // does nothing.
    Alerts::presenter()->beginSheet(request, window, [callback = std::move(callback)](int response) {
        if (callback) {
            callback();
        } else {
            printResponse(response);
        }
    });
}

// Both sheet overloads of alertError end here. The error is turned into text before posting, since
// err is only a reference and may be gone when the queued block runs.
void postErrorSheet(QWindow* window, const std::exception& err, std::function<void()> callback)
{
    MainQueue::async(
        [window = QPointer<QWindow>(window), text = localizedDescription(err), callback = std::move(callback)] {
            // The window may have been destroyed while the block waited; the QPointer then gives
            // null here instead of a dangling pointer.
            sheet(okAlert(AlertStyle::critical, MText::sysError(), text), window, callback);
        });
}

// The order of the buttons matters: Cancel comes second, and both confirm() overloads recognise it
// by alertSecondButtonReturn. Putting another button before it would turn Cancel into consent.
AlertRequest confirmation(const QString& msg)
{
    return { AlertStyle::informational, QString(), msg, { MText::sysOK(), MText::sysCancel() } };
}

} // namespace

void MacOSKit::alert(const QString& title, const QString& msg)
{
    MainQueue::async([title, msg] { Alerts::presenter()->runModal(okAlert(AlertStyle::informational, title, msg)); });
}

void MacOSKit::alertError(const std::exception& err)
{
    // The description stands as the message itself, with no informative text, whereas the sheet
    // form puts it below an error title.
    Alerts::presenter()->runModal(okAlert(AlertStyle::critical, localizedDescription(err), QString()));
}

void MacOSKit::alertError(QWindow* window, const std::exception& err) { postErrorSheet(window, err, {}); }

void MacOSKit::alertError(QWindow* window, const std::exception& err, std::function<void()> callback)
{
    // An empty callback becomes one that does nothing, because sheet() would take an empty one as
    // a request to print the answer.
    postErrorSheet(
        window, err, callback ? std::move(callback) : [] {});
}

void MacOSKit::alert(QWindow* window, const QString& title, const QString& msg)
{
    sheet(okAlert(AlertStyle::critical, title, msg), window, {});
}

void MacOSKit::alert(QWindow* window, const QString& title, const QString& msg, std::function<void()> callback)
{
    // As in alertError, an empty callback is replaced so that the answer is not printed.
    sheet(
        okAlert(AlertStyle::critical, title, msg), window, callback ? std::move(callback) : [] {});
}

void MacOSKit::alertInfo(const QString& title, const QString& msg)
{
    Alerts::presenter()->runModal(okAlert(AlertStyle::informational, title, msg));
}

void MacOSKit::alertInfo(QWindow* window, const QString& title, const QString& msg)
{
    sheet(okAlert(AlertStyle::informational, title, msg), window, {});
}

void MacOSKit::alert(const QString& msg, std::function<void()> callback)
{
    alertInfoCallback(msg, std::move(callback));
}

void MacOSKit::alertInfoCallback(const QString& msg, std::function<void()> callback)
{
    // Without a key window there is nothing to attach the sheet to, and the callback is dropped
    // without being run.
    QWindow* window = Alerts::presenter()->keyWindow();
    if (!window)
        return;
    sheet(
        okAlert(AlertStyle::informational, QString(), msg), window, callback ? std::move(callback) : [] {});
}

void MacOSKit::confirm(const QString& msg, std::function<void()> callback)
{
    QWindow* window = Alerts::presenter()->keyWindow();
    if (!window)
        return;
    Alerts::presenter()->beginSheet(confirmation(msg), window, [callback = std::move(callback)](int response) {
        // The test is for Cancel rather than for OK, so any other response, for example -1001,
        // also runs the callback.
        if (response != alertSecondButtonReturn && callback)
            callback();
    });
}

bool MacOSKit::confirm(const QString& msg)
{
    // The alert is modal and not attached to the window; the key window is only a condition for
    // asking at all.
    if (!Alerts::presenter()->keyWindow())
        return false;
    return Alerts::presenter()->runModal(confirmation(msg)) != alertSecondButtonReturn;
}

// One argument selects the modal overload, so this blocks for the answer and gives false when
// there is no key window.
bool MacOSKit::confirmDel() { return confirm(MText::sysDelete() + QLatin1Char('?')); }

QString MacOSKit::modalResponseName(int response)
{
    // Panel answers (1 and 0), negative modal codes and alert buttons share this one switch, so
    // their values must stay distinct. An unlisted code gives a fixed text that does not contain
    // the number.
    switch (response) {
    case 1:
        return QStringLiteral("NSApplication.ModalResponse.OK");
    case 0:
        return QStringLiteral("NSApplication.ModalResponse.cancel");
    case -1000:
        return QStringLiteral("NSApplication.ModalResponse.stop");
    case -1001:
        return QStringLiteral("NSApplication.ModalResponse.abort");
    case -1002:
        return QStringLiteral("NSApplication.ModalResponse.`continue`");
    case alertFirstButtonReturn:
        return QStringLiteral("NSApplication.ModalResponse.alertFirstButtonReturn");
    case alertSecondButtonReturn:
        return QStringLiteral("NSApplication.ModalResponse.alertSecondButtonReturn");
    case alertThirdButtonReturn:
        return QStringLiteral("NSApplication.ModalResponse.alertThirdButtonReturn");
    default:
        return QStringLiteral("Other situation——default");
    }
}
