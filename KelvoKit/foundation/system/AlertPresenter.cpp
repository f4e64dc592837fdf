// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlertPresenter.h"

#include <mutex>

#include "foundation/system/DiagnosticPrint.h"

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

std::mutex g_mutex;

std::shared_ptr<AlertPresenter>& current()
{
    static std::shared_ptr<AlertPresenter> presenter = std::make_shared<PrintingAlertPresenter>();
    return presenter;
}

} // namespace

namespace Alerts
{

std::shared_ptr<AlertPresenter> presenter()
{
    std::lock_guard lock(g_mutex);
    return current();
}

std::shared_ptr<AlertPresenter> setPresenter(std::shared_ptr<AlertPresenter> presenter)
{
    std::lock_guard lock(g_mutex);
    if (!presenter)
        presenter = std::make_shared<PrintingAlertPresenter>();
    std::swap(current(), presenter);
    return presenter;
}

} // namespace Alerts
