// SPDX-License-Identifier: GPL-3.0-or-later
#include "MErr.h"

#include "reporting/ErrorReportingClient.h"
#include "reporting/LogMan.h"
#include "foundation/system/ErrorText.h"
#include "foundation/files/MacOSKit.h"
#include "foundation/system/MainQueue.h"

// Takes the error's text once and sends it to the log, the reporting client and, on request, an
// alert.
void MErr::report(const std::exception& err, const std::optional<QString>& extra, bool showAlert)
{
    const QString description = localizedDescription(err);
    LogMan::shared().error(description);
    ErrorReportingClient::capture(extra ? description + QLatin1Char(' ') + *extra : description);
    // The lambda copies the text because err is a reference that may be gone when the queue runs
    // it.
    if (showAlert)
        MainQueue::async([description] { MacOSKit::alert(QString(), description); });
}
