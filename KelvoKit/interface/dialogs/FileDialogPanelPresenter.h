// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/system/FilePanelPresenter.h"

// Shows the library's panels as file dialogs: open panels application-modal,
// save panels as non-blocking dialogs. A panel for files and folders at once
// takes either (OpenPanelDialog), with the files filtered by their types.
class FileDialogPanelPresenter final : public FilePanelPresenter
{
public:
    OpenPanelResult runOpenPanel(const OpenPanelRequest& request) override;
    void beginSavePanel(
        const SavePanelRequest& request, std::function<void(int response, std::optional<Url> url)> completion) override;
};
