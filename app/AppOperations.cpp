// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppOperations.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "MainWindowText.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/identity/RateKit.h"
#include "foundation/files/MacOSKit.h"
#include "foundation/system/Bundle.h"
#include "pipeline/GlobalViewModel.h"
#include "reporting/MTrack.h"

namespace
{

// Operations on the shared rows and the window that need no state of their own: adding pictures
// from the clipboard or the bundle, splitting rows by selection, and a delayed request for a
// rating. Each takes the view model or window it works on from the caller.
constexpr int followUpDelayMs = 2000;

// The demonstration pictures, by resource name, in the order they are added.
constexpr const char* demoPictures[] = { "Demo-Picture", "Demo-Library", "Demo-Anime" };

// Keeps the rows whose selection state equals the flag, in their given order, so the two public
// filters split a list with no row lost or shared.
QList<ImgTaskVM> filtered(const QList<ImgTaskVM>& rows, const GlobalViewModel& viewModel, bool selected)
{
    QList<ImgTaskVM> kept;
    for (const ImgTaskVM& row : rows) {
        if (viewModel.selectionQARows().contains(row.id()) == selected)
            kept.append(row);
    }
    return kept;
}

} // namespace

namespace AppOperations
{

void pasteFromPasteboard(GlobalViewModel& viewModel)
{
    const QList<Url> urls = MacOSKit::getClipboardURLS();
    if (urls.isEmpty())
        return;
    // The toast appears only if rows were really added; no result and an empty list both end
    // quietly.
    const std::optional<QList<ImgTaskVM>> added = viewModel.addImageFiles(urls);
    if (!added || added->isEmpty())
        return;
    // The text is set before the toast is switched on, so it does not show an earlier message.
    viewModel.setShowToastString(MainWindowText::textPasteDone());
    viewModel.setShowToast(true);
}

void loadDemoImages(GlobalViewModel& viewModel)
{
    QList<Url> urls;
    for (const char* name : demoPictures) {
        if (const std::optional<Url> url = Bundle::main().url(QString::fromLatin1(name), QStringLiteral("jpeg")))
            urls.append(*url);
    }
    viewModel.addImageFiles(urls);
}

void scheduleLaunchFollowUp(QWidget* window)
{
    // With the window as context, the timer's call is dropped if the window is destroyed within
    // the two seconds, so the raw pointer is not used afterwards.
    QTimer::singleShot(followUpDelayMs, window, [window] { askRateIfNeeded(window); });
}

void askRateIfNeeded(QWidget* window)
{
    // windowHandle() is null until the widget has a native window, so the handle can be null for
    // an existing window too.
    QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
    if (RateKit::askRateIfDeepUser(handle, KelvoApp::appDisplayName(), false))
        MTrack::track(MTrackEvent::rateRequest);
}

QList<ImgTaskVM> filterSelectedImgs(const QList<ImgTaskVM>& rows, const GlobalViewModel& viewModel)
{
    return filtered(rows, viewModel, true);
}

QList<ImgTaskVM> filterUnselectedImgs(const QList<ImgTaskVM>& rows, const GlobalViewModel& viewModel)
{
    return filtered(rows, viewModel, false);
}

} // namespace AppOperations
