// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileDialogPanelPresenter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMimeDatabase>

namespace
{

// One filter holding the name patterns of every allowed type.
QString nameFilterFor(const QStringList& mimeTypes)
{
    const QMimeDatabase database;
    QStringList patterns;
    // Types can share patterns, so each pattern is added once. A name the database does not know
    // contributes none; if nothing is left, the result is empty and the caller sets no filter.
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
    // No folder flag is given, so fileURLWithPath asks the file system and a chosen existing
    // folder becomes a folder URL.
    for (const QString& file : files)
        urls.append(Url::fileURLWithPath(file));
    return urls;
}

// Where the next panel opens: the folder the last one was left in, at first
// the home folder (never the working folder the program was started in).
QString& panelDirectory()
{
    // Set on the first call and kept until the program ends. The reference lets both panels write
    // the folder back, so an open panel starts where a save panel was left, and the reverse.
    static QString directory = QDir::homePath();
    return directory;
}

} // namespace

OpenPanelResult FileDialogPanelPresenter::runOpenPanel(const OpenPanelRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (request.canChooseDirectories) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, !request.canChooseFiles);
    } else {
        dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        if (const QString filter = nameFilterFor(request.allowedContentTypes); !filter.isEmpty())
            dialog.setNameFilter(filter);
    }
    // The option is the negative of the request: following links means not setting it.
    dialog.setOption(QFileDialog::DontResolveSymlinks, !request.resolvesAliases);
    if (!request.message.isEmpty())
        dialog.setWindowTitle(request.message);
    dialog.setDirectory(panelDirectory());
    const int result = dialog.exec();
    // Stored before the result is tested, so a cancelled panel also leaves its folder for the next
    // one.
    panelDirectory() = dialog.directory().absolutePath();
    if (result != QDialog::Accepted)
        return {};
    return { panelResponseOK, chosenUrls(dialog) };
}

void FileDialogPanelPresenter::beginSavePanel(
    const SavePanelRequest& request, std::function<void(int response, std::optional<Url> url)> completion)
{
    // Lives on the heap because this method returns while the panel is still open;
    // WA_DeleteOnClose frees it after it closes.
    auto* dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, request.floating);
    dialog->setDirectory(panelDirectory());
    dialog->selectFile(request.nameFieldStringValue);
    // The handler owns the completion, since the caller's copy may be gone by then. The dialog is
    // also the connection's context, so the handler cannot run after the dialog is destroyed.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) {
        panelDirectory() = dialog->directory().absolutePath();
        if (!completion)
            return;
        const QList<Url> urls = chosenUrls(*dialog);
        // The test for an empty list guards constFirst below; an accepted panel without a file
        // answers as cancelled.
        if (result != QDialog::Accepted || urls.isEmpty()) {
            completion(panelResponseCancel, std::nullopt);
        } else {
            completion(panelResponseOK, urls.constFirst());
        }
    });
    // Returns at once, unlike exec in runOpenPanel; the answer arrives through finished.
    dialog->open();
}
