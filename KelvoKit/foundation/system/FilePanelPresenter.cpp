// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilePanelPresenter.h"

#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/MainQueue.h"
#include "foundation/system/SeamSlot.h"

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
        // A default result already means Cancel with no URLs, so callers see the same answer as
        // when a user closes the panel.
        return {};
    }
    void beginSavePanel(
        const SavePanelRequest& request, std::function<void(int, std::optional<Url>)> completion) override
    {
        DiagnosticPrint::line(QStringLiteral("Save panel: no panels in this program: ") + request.nameFieldStringValue);
        // Queued instead of called here, so the completion runs later on the main thread, as the
        // interface promises, and not inside the caller's own call.
        if (completion)
            MainQueue::async([completion = std::move(completion)] { completion(panelResponseCancel, std::nullopt); });
    }
};

} // namespace

namespace Panels
{

using Slot = SeamSlot<FilePanelPresenter, CancellingPanelPresenter>;

// The shared pointer lets a caller keep its presenter through a call even if another is installed
// meanwhile.
Slot::Pointer presenter() { return Slot::get(); }

Slot::Pointer setPresenter(Slot::Pointer presenter) { return Slot::set(std::move(presenter)); }

} // namespace Panels
