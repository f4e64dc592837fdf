// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/url/Url.h"

// Answers of a file panel.
inline constexpr int panelResponseCancel = 0;
inline constexpr int panelResponseOK = 1;

struct OpenPanelRequest {
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    // MIME type names the files must have; empty allows every file.
    QStringList allowedContentTypes;
    // Links are followed to the item they name.
    bool resolvesAliases = true;
    // What the panel asks for, shown with it; empty shows none.
    QString message;
};

struct OpenPanelResult {
    int response = panelResponseCancel;
    QList<Url> urls;
};

struct SavePanelRequest {
    // The proposed file name.
    QString nameFieldStringValue;
    // Kept above the other windows.
    bool floating = false;
    bool canCreateDirectories = true;
};

// The seam through which the library asks the user for files and folders.
// The production presenter uses file dialogs; tests install a recording one
// that answers at once. Every call comes on the main thread.
class FilePanelPresenter
{
public:
    virtual ~FilePanelPresenter() = default;

    // Shows an open panel and waits for the answer.
    virtual OpenPanelResult runOpenPanel(const OpenPanelRequest& request) = 0;
    // Shows a save panel and returns at once; completion gets the response
    // and, when confirmed, the chosen location, later on the main thread.
    virtual void beginSavePanel(
        const SavePanelRequest& request, std::function<void(int response, std::optional<Url> url)> completion)
        = 0;
};

namespace Panels
{

// The installed presenter. Until a program installs its own, every panel is
// answered with Cancel and a diagnostic line.
std::shared_ptr<FilePanelPresenter> presenter();
// Installs a presenter (none restores the default) and returns the previous one.
std::shared_ptr<FilePanelPresenter> setPresenter(std::shared_ptr<FilePanelPresenter> presenter);

} // namespace Panels
