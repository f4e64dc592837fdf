// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilePanelPresenter.h"

#include <mutex>

#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/MainQueue.h"

namespace
{

// Used where no window system is set up: nothing is shown and every panel is
// cancelled.
class CancellingPanelPresenter final : public FilePanelPresenter
{
public:
    OpenPanelResult runOpenPanel(const OpenPanelRequest&) override
    {
        DiagnosticPrint::line(QStringLiteral("Open panel: no panels in this program"));
        return {};
    }
    void beginSavePanel(
        const SavePanelRequest& request, std::function<void(int, std::optional<Url>)> completion) override
    {
        DiagnosticPrint::line(QStringLiteral("Save panel: no panels in this program: ") + request.nameFieldStringValue);
        if (completion)
            MainQueue::async([completion = std::move(completion)] { completion(panelResponseCancel, std::nullopt); });
    }
};

std::mutex g_mutex;

std::shared_ptr<FilePanelPresenter>& current()
{
    static std::shared_ptr<FilePanelPresenter> presenter = std::make_shared<CancellingPanelPresenter>();
    return presenter;
}

} // namespace

namespace Panels
{

std::shared_ptr<FilePanelPresenter> presenter()
{
    std::lock_guard lock(g_mutex);
    return current();
}

std::shared_ptr<FilePanelPresenter> setPresenter(std::shared_ptr<FilePanelPresenter> presenter)
{
    std::lock_guard lock(g_mutex);
    if (!presenter)
        presenter = std::make_shared<CancellingPanelPresenter>();
    std::swap(current(), presenter);
    return presenter;
}

} // namespace Panels
