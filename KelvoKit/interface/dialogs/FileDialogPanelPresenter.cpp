// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileDialogPanelPresenter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMimeDatabase>

#include "interface/dialogs/OpenPanelDialog.h"

namespace
{

// One filter holding the name patterns of every allowed type.
QString nameFilterFor(const QStringList& mimeTypes)
{
    const QMimeDatabase database;
    QStringList patterns;
    for (const QString& name : mimeTypes) {
        const QStringList globs = database.mimeTypeForName(name).globPatterns();
        for (const QString& glob : globs) {
            if (!patterns.contains(glob))
                patterns.append(glob);
        }
    }
    return patterns.join(QLatin1Char(' '));
}

QList<Url> chosenUrls(const QFileDialog& dialog)
{
    QList<Url> urls;
    const QStringList files = dialog.selectedFiles();
    for (const QString& file : files)
        urls.append(Url::fileURLWithPath(file));
    return urls;
}

// Where the next panel opens: the folder the last one was left in, at first
// the home folder (never the working folder the program was started in).
QString& panelDirectory()
{
    static QString directory = QDir::homePath();
    return directory;
}

} // namespace

OpenPanelResult FileDialogPanelPresenter::runOpenPanel(const OpenPanelRequest& request)
{
    OpenPanelDialog dialog(QApplication::activeWindow());
    if (!request.canChooseFiles) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        // Files alone, or files and folders: the dialog lists the folders
        // and the files of the allowed types, and takes a selected folder
        // only when folders may be chosen.
        dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setAcceptsFolders(request.canChooseDirectories);
        if (const QString filter = nameFilterFor(request.allowedContentTypes); !filter.isEmpty())
            dialog.setNameFilter(filter);
    }
    dialog.setOption(QFileDialog::DontResolveSymlinks, !request.resolvesAliases);
    if (!request.message.isEmpty())
        dialog.setWindowTitle(request.message);
    dialog.setDirectory(panelDirectory());
    const int result = dialog.exec();
    panelDirectory() = dialog.directory().absolutePath();
    if (result != QDialog::Accepted)
        return {};
    return { panelResponseOK, chosenUrls(dialog) };
}

void FileDialogPanelPresenter::beginSavePanel(
    const SavePanelRequest& request, std::function<void(int response, std::optional<Url> url)> completion)
{
    auto* dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, request.floating);
    dialog->setDirectory(panelDirectory());
    dialog->selectFile(request.nameFieldStringValue);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) {
        panelDirectory() = dialog->directory().absolutePath();
        if (!completion)
            return;
        const QList<Url> urls = chosenUrls(*dialog);
        if (result != QDialog::Accepted || urls.isEmpty()) {
            completion(panelResponseCancel, std::nullopt);
        } else {
            completion(panelResponseOK, urls.constFirst());
        }
    });
    dialog->open();
}
