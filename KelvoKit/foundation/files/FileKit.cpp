// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileKit.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringConverter>

#include "foundation/files/BookmarkManager.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/files/FileError.h"
#include "foundation/system/FilePanelPresenter.h"
#include "foundation/identity/KelvoKeys.h"
#include "foundation/system/SettingsStore.h"

namespace
{

// Wraps panels, file reads, probes and removals so that callers get an optional or a bool instead
// of an error object. The removal methods meet in removeItem(), and those that empty a folder go
// through visibleEntries() and removeEntries() first. The helpers hand a FileError back as a
// value, and the caller prints it and decides whether to go on. Folders and test items picked in a
// panel are also passed to the bookmark manager.
const QString sampleFileName = QStringLiteral("test.txt");
const QByteArray sampleText = QByteArrayLiteral("The string I want to save");

// Goes through Qt's file name encoding, so std::filesystem and QFile name the same item by the
// same bytes.
std::filesystem::path fsPath(const QString& path) { return { QFile::encodeName(path).toStdString() }; }

void printError(const std::exception& error) { DiagnosticPrint::line(QString::fromUtf8(error.what())); }

// Removes a file, link or folder tree; the error when it fails.
std::optional<FileError> removeItem(const QString& path)
{
    std::error_code ec;
    // symlink_status() looks at a link itself, so a link whose target is gone still counts as
    // present and can be removed.
    const auto status = std::filesystem::symlink_status(fsPath(path), ec);
    // remove_all() treats a missing path as success with nothing removed. This test turns that
    // case into an error the caller can print.
    if (!std::filesystem::exists(status)) {
        return FileError::failed(
            QStringLiteral("remove"), path, std::make_error_code(std::errc::no_such_file_or_directory));
    }
    std::filesystem::remove_all(fsPath(path), ec);
    if (ec)
        return FileError::failed(QStringLiteral("remove"), path, ec);
    return std::nullopt;
}

// Writes data in place of the file through a temporary copy beside it.
std::optional<FileError> writeReplacing(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    // The conditions run in order and stop at the first failure. Until commit() renames the
    // temporary file over the target, the old content stays in place, so a failed or short write
    // does not damage it.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return FileError::failed(QStringLiteral("write"), path, file.errorString());
    return std::nullopt;
}

// Shared end of both sample writers: a failure is printed here and not passed on, so their callers
// cannot tell it from success.
void writeSample(const Url& file)
{
    if (auto error = writeReplacing(file.path(), sampleText))
        printError(*error);
}

// The folder's visible entries by name; none (printed) when it cannot be listed.
std::optional<QList<QFileInfo>> visibleEntries(const Url& folder)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(fsPath(folder.path()), ec);
    if (ec) {
        printError(FileError::failed(QStringLiteral("list"), folder.path(), ec));
        return std::nullopt;
    }
    QList<QFileInfo> entries;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(it->path().string())));
        if (!info.fileName().startsWith(QLatin1Char('.')))
            entries.append(info);
    }
    // A directory is listed in no particular order. Sorting by name makes the order of removal
    // repeatable, and with it what is left after a failure.
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.fileName() < b.fileName();
    });
    return entries;
}

void removeEntries(const std::optional<Url>& folder, const std::function<bool(const QFileInfo&)>& wanted)
{
    if (!folder)
        return;
    // The whole listing is taken before the first removal, so deleting entries cannot disturb a
    // directory iteration in progress.
    const auto entries = visibleEntries(*folder);
    if (!entries)
        return;
    for (const QFileInfo& entry : *entries) {
        if (!wanted(entry))
            continue;
        if (auto error = removeItem(entry.absoluteFilePath())) {
            printError(*error);
            // Stops at the first failure; entries removed before it stay removed.
            return;
        }
    }
}

} // namespace

bool FileKit::testWriteFileToURL(const Url& file)
{
    if (!file.isFileURL())
        return false;
    // No O_TRUNC: an existing file keeps its content. O_NONBLOCK: a pipe
    // without a reader fails instead of blocking.
    const int fd
        = ::open(QFile::encodeName(file.path()).constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::optional<QString> FileKit::getContentText(const Url& fileURL)
{
    QFile file(fileURL.path());
    if (!fileURL.isFileURL() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() has no error result of its own: an empty array may mean an empty file or a failed
    // read. Only the error state tells them apart, so an empty file gives an empty text and not
    // none.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    const auto encoding = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    QString text = decoder.decode(bytes);
    // The decoder replaces invalid bytes and carries on. Its error flag is what keeps such altered
    // text from being returned as the file's content.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<Url> FileKit::selectFile(const QStringList& fileTypes)
{
    OpenPanelRequest request;
    request.canChooseFiles = true;
    request.canChooseDirectories = false;
    request.allowsMultipleSelection = true;
    request.allowedContentTypes = fileTypes;
    const OpenPanelResult result = Panels::presenter()->runOpenPanel(request);
    // Only an explicit cancel or an empty choice gives none here, whereas selectFolder() insists
    // on the OK response.
    if (result.response == panelResponseCancel || result.urls.isEmpty())
        return std::nullopt;
    return result.urls.constFirst();
}

std::optional<Url> FileKit::selectFolder()
{
    OpenPanelRequest request;
    request.canChooseFiles = false;
    request.canChooseDirectories = true;
    request.allowsMultipleSelection = false;
    const OpenPanelResult result = Panels::presenter()->runOpenPanel(request);
    if (result.response != panelResponseOK || result.urls.isEmpty())
        return std::nullopt;
    const Url folder = result.urls.constFirst();
    BookmarkManager::shared().bookmarkUrl(folder);
    return folder;
}

void FileKit::testChooseTestDir()
{
    OpenPanelRequest request;
    request.canChooseFiles = true;
    request.canChooseDirectories = true;
    const OpenPanelResult result = Panels::presenter()->runOpenPanel(request);
    // Decides by the list alone and does not look at the response. With several items the first
    // one counts.
    if (result.urls.isEmpty())
        return;
    const Url chosen = result.urls.constFirst();
    BookmarkManager::shared().bookmarkUrl(chosen);
    SettingsStore::standard().set(KelvoKeys::debugTestDir, std::optional<Url>(chosen));
}

std::optional<Url> FileKit::getDownloadsFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Qt returns an empty path when it cannot determine the location.
    if (path.isEmpty()) {
        DiagnosticPrint::line(QStringLiteral("Could not find the Downloads folder: there is no home folder."));
        return std::nullopt;
    }
    return Url::fileURLWithPath(path, true);
}

void FileKit::testWriteFileToDownloadFolder()
{
    const auto downloads = getDownloadsFolder();
    if (!downloads)
        return;
    const Url file = downloads->appendingPathComponent(sampleFileName, false);
    DiagnosticPrint::line(file.absoluteString());
    writeSample(file);
}

void FileKit::testWriteFileToFolder(const Url& folder)
{
    writeSample(folder.appendingPathComponent(sampleFileName, false));
}

bool FileKit::isFileAccessable(const Url& url)
{
    QFile file(url.path());
    if (!url.isFileURL() || !file.open(QIODevice::ReadOnly)) {
        printError(FileError::failed(QStringLiteral("read"), url.path(), file.errorString()));
        return false;
    }
    // Opening is not proof enough, since a read can still fail afterwards. The whole content is
    // held in memory while it is counted.
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        printError(FileError::failed(QStringLiteral("read"), url.path(), file.errorString()));
        return false;
    }
    DiagnosticPrint::line(QString::number(data.size()) + QStringLiteral(" bytes"));
    return true;
}

bool FileKit::isFileAccessable(const QString& path)
{
    QString text = path;
    if (!text.startsWith(QLatin1String("file://")) && text.startsWith(QLatin1Char('/'))) {
        DiagnosticPrint::line(QStringLiteral("file path not start with file:// will be false"));
        text.prepend(QStringLiteral("file://"));
    }
    const Url url = Url::fromString(text);
    if (url.isEmpty())
        return false;
    return isFileAccessable(url);
}

void FileKit::removeFiles(const std::optional<QList<Url>>& urls)
{
    if (!urls)
        return;
    for (const Url& url : *urls) {
        if (auto error = removeItem(url.path())) {
            printError(*error);
            return;
        }
    }
}

void FileKit::removeFile(const std::optional<Url>& url)
{
    if (!url)
        return;
    if (auto error = removeItem(url->path()))
        printError(*error);
}

void FileKit::removeFolderFiles(const std::optional<Url>& folder)
{
    removeEntries(folder, [](const QFileInfo&) { return true; });
}

void FileKit::removeFolderFiles(const std::optional<Url>& folder, const QString& ext)
{
    removeEntries(folder, [&ext](const QFileInfo& entry) {
        // isDir() follows links, so a link to a folder would pass as one. It is treated as a plain
        // entry instead, because removing it takes away only the link and not the folder's
        // contents.
        const bool isFolder = entry.isDir() && !entry.isSymLink();
        if (ext.isEmpty() && isFolder)
            return false;
        // The comparison is case-sensitive: "txt" does not select an entry with the extension
        // "TXT".
        return Url::fileURLWithPath(entry.absoluteFilePath(), isFolder).pathExtension() == ext;
    });
}

bool FileKit::removeDirectory(const std::optional<Url>& url)
{
    if (!url)
        return false;
    const QFileInfo info(url->path());
    // exists() follows links and is false for a link without a target. The second test lets such a
    // link through to the "not a directory" line below instead of a silent false.
    if (!info.exists() && !info.isSymLink())
        return false;
    if (!info.isDir()) {
        DiagnosticPrint::line(QStringLiteral("not a directory ") + url->absoluteString());
        return false;
    }
    if (auto error = removeItem(url->path())) {
        printError(*error);
        return false;
    }
    return true;
}

// No URL gives false, and a link to a folder counts as a folder.
bool FileKit::folderExist(const std::optional<Url>& url) { return url && QFileInfo(url->path()).isDir(); }
