// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class GlobalViewModel;
class ImgTaskVM;
class QWidget;

// The state object's operations that only the main program has: paste, the
// demonstration pictures, the review prompt after launch, and the selection
// filters. Main thread.
namespace AppOperations
{

// Adds the images the clipboard offers (the https lines of its text, else
// its file URLs) and, when a row was added, shows the "textPasteDone" toast.
void pasteFromPasteboard(GlobalViewModel& viewModel);
// Adds the demonstration pictures that are installed, in their order.
void loadDemoImages(GlobalViewModel& viewModel);
// Two seconds from now, on the main queue, askRateIfNeeded(window) once,
// unless the window has gone by then.
void scheduleLaunchFollowUp(QWidget* window);
// Shows the review request on the window when the start counter asks for
// it; records the "Rate Request" event when it was shown.
void askRateIfNeeded(QWidget* window);
// The rows whose id is (is not) selected, in their order.
QList<ImgTaskVM> filterSelectedImgs(const QList<ImgTaskVM>& rows, const GlobalViewModel& viewModel);
QList<ImgTaskVM> filterUnselectedImgs(const QList<ImgTaskVM>& rows, const GlobalViewModel& viewModel);

} // namespace AppOperations
