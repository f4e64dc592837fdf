// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/MWinKit.h"

#include <QCoreApplication>
#include <QPointer>

#include "foundation/system/MainQueue.h"
#include "foundation/system/SettingsStore.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/Keys.h"
#include "views/PrefViewModel.h"
#include "views/PrefWin.h"

namespace
{

// Keeps the process's preferences window behind one function-local QPointer that lookup, showing
// and page switching share, and that turns null by itself once the window is destroyed.
QPointer<PrefWin>& instance()
{
    static QPointer<PrefWin> window;
    return window;
}

} // namespace

PrefWin* MWinKit::prefWin() { return instance(); }

void MWinKit::showPrefWin(QObject* /*sender*/, const std::optional<QString>& navToTab)
{
    QPointer<PrefWin>& window = instance();
    if (!window) {
        // The one window of the process serves the process's state object.
        window = new PrefWin(GlobalViewModel::shared());
        window->setFloating(SettingsStore::standard().get(Keys::appFloating));
        // Windows go before the application object does.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    window->show();
    window->raise();
    window->activateWindow();
    // The identifier is copied into the task because the caller's optional may be gone when the
    // main queue runs it; selectTab() then looks the window up again and does nothing if it has
    // been destroyed.
    if (navToTab)
        MainQueue::async([tab = *navToTab] { selectTab(tab); });
}

void MWinKit::selectTab(const QString& tab)
{
    PrefWin* window = instance();
    if (!window)
        return;
    window->prefViewModel()->setSelectedTab(tab);
    window->setSelectedItemIdentifier(tab);
}
