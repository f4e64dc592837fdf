// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlertPresenter.h"

#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/SeamSlot.h"

namespace
{

// Used where no window system is set up: nothing is shown, the alert is
// printed and answered with its first button.
class PrintingAlertPresenter final : public AlertPresenter
{
public:
    int runModal(const AlertRequest& request) override
    {
        DiagnosticPrint::line(
            QStringLiteral("Alert: ") + request.messageText + QStringLiteral(" ") + request.informativeText);
        return alertFirstButtonReturn;
    }
    void beginSheet(const AlertRequest& request, QWindow*, std::function<void(int)> completion) override
    {
        const int response = runModal(request);
        if (completion)
            completion(response);
    }
    QWindow* keyWindow() const override { return nullptr; }
};

} // namespace

namespace Alerts
{

using Slot = SeamSlot<AlertPresenter, PrintingAlertPresenter>;

Slot::Pointer presenter() { return Slot::get(); }

Slot::Pointer setPresenter(Slot::Pointer presenter) { return Slot::set(std::move(presenter)); }

} // namespace Alerts
