// SPDX-License-Identifier: GPL-3.0-or-later
// MacOSKit: save panels.
#include "MacOSKit.h"

#include <QFile>
#include <QSaveFile>

#include "foundation/system/DiagnosticPrint.h"
#include "foundation/files/FileError.h"
#include "foundation/system/FilePanelPresenter.h"
#include "foundation/files/UrlOpening.h"

namespace
{

// This is 1048576 bytes, which bounds the memory used for a copy whatever the size of the source.
constexpr qint64 copyChunk = 1 << 20;

// Writes what fill produces in place of target, through a temporary file
// beside it that is renamed over the target only when complete.
std::optional<FileError> replaceFile(const Url& target, const std::function<QString(QSaveFile&)>& fill)
{
    QSaveFile file(target.path());
    if (!file.open(QIODevice::WriteOnly))
        return FileError::failed(QStringLiteral("save"), target.path(), file.errorString());
    // fill reports success by an empty string and failure by the error text, so it must not return
    // an empty text for a failure.
    if (const QString error = fill(file); !error.isEmpty()) {
        file.cancelWriting();
        return FileError::failed(QStringLiteral("save"), target.path(), error);
    }
    // The rename happens here; until it succeeds, the target keeps its old contents.
    if (!file.commit())
        return FileError::failed(QStringLiteral("save"), target.path(), file.errorString());
    return std::nullopt;
}

std::optional<FileError> copyReplacing(const Url& source, const Url& target)
{
    // The source is opened before the target is touched, so an unreadable source changes nothing.
    QFile in(source.path());
    if (!in.open(QIODevice::ReadOnly))
        return FileError::failed(QStringLiteral("read"), source.path(), in.errorString());
    auto error = replaceFile(target, [&in](QSaveFile& out) {
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(copyChunk);
            // A failed read gives an empty chunk, which would pass the size test below, so the
            // error has to be checked separately.
            if (in.error() != QFileDevice::NoError)
                return in.errorString();
            if (out.write(chunk) != chunk.size())
                return out.errorString();
        }
        return QString();
    });
    // The permissions are set after the commit because only then does the new file stand at the
    // target path. A failure to set them is not reported, as the contents are already saved.
    if (!error)
        QFile::setPermissions(target.path(), in.permissions());
    return error;
}

void beginSavePanel(
    const QString& proposedName, std::function<std::optional<FileError>(const Url&)> save, bool showInFinderOnFinish)
{
    SavePanelRequest request;
    request.nameFieldStringValue = proposedName;
    request.floating = true;
    request.canCreateDirectories = true;
    // save is moved into the handler because the user answers after this function has returned;
    // whatever save needs must therefore be captured by value.
    Panels::presenter()->beginSavePanel(
        request, [save = std::move(save), showInFinderOnFinish](int response, std::optional<Url> url) {
            // A confirmed answer without a location is treated like a cancelled panel.
            if (response != panelResponseOK || !url)
                return;
            if (const auto error = save(*url)) {
                DiagnosticPrint::line(QStringLiteral("Error Saving File: ") + QString::fromUtf8(error->what()));
                return;
            }
            if (showInFinderOnFinish)
                UrlExt::showInFinder(*url);
        });
}

} // namespace

void MacOSKit::saveTextToFile(
    const QString& text, const QString& fileName, const QString& fileType, bool showInFinderOnFinish)
{
    // The text is encoded now, so the file receives it as it was at the call.
    const QByteArray bytes = text.toUtf8();
    beginSavePanel(
        fileName + QLatin1Char('.') + fileType,
        [bytes](const Url& target) {
            return replaceFile(target,
                [&bytes](QSaveFile& out) { return out.write(bytes) == bytes.size() ? QString() : out.errorString(); });
        },
        showInFinderOnFinish);
}

void MacOSKit::saveFileToFile(const Url& sourceFile, const QString& fileName, bool showInFinderOnFinish)
{
    // The source is read only when the user confirms, so changes made to it in the meantime end up
    // in the copy.
    beginSavePanel(
        fileName + QLatin1Char('.') + sourceFile.pathExtension(),
        [sourceFile](const Url& target) { return copyReplacing(sourceFile, target); },
        showInFinderOnFinish);
}
