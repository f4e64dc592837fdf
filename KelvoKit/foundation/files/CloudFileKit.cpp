// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloudFileKit.h"

#include <algorithm>

#include <QDir>

#include "foundation/system/DiagnosticPrint.h"
#include "foundation/files/UrlCloud.h"
#include "foundation/files/UrlSandbox.h"

namespace
{

// Every item below folder, depth first, each folder's entries by name,
// hidden ones included; links to folders are not followed.
void walk(const QString& folder, const std::function<void(const Url&)>& visit)
{
    // The listing is complete before the first visit, so files that a download adds to this folder
    // do not turn up in the loop.
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // A link to a folder is visited as an item but not entered, so a link pointing back up the
        // tree cannot make the walk endless.
        const bool descend = entry.isDir() && !entry.isSymLink();
        visit(Url::fileURLWithPath(entry.absoluteFilePath(), descend));
        if (descend)
            walk(entry.absoluteFilePath(), visit);
    }
}

} // namespace

QList<Url> CloudFileKit::getFoldersICloudFiles(const QList<Url>& folders)
{
    QList<Url> found;
    qsizetype started = 0;
    for (const Url& folder : folders) {
        if (!UrlExt::startAccessingSecurityScopedResource(folder)) {
            DiagnosticPrint::line(QStringLiteral("can't access"));
            // Releases just the folders whose access was granted: when the third is refused,
            // started is 2 and folders 0 and 1 are stopped.
            for (qsizetype i = 0; i < started; ++i)
                UrlExt::stopAccessingSecurityScopedResource(folders.at(i));
            // Placeholders found so far are dropped, so the caller never gets a partial list.
            return {};
        }
        ++started;
        walk(folder.path(), [&found](const Url& item) {
            if (UrlExt::isICloudFile(item))
                found.append(item);
        });
    }
    for (const Url& folder : folders)
        UrlExt::stopAccessingSecurityScopedResource(folder);
    return found;
}

void CloudFileKit::downloadICloudFileFolder(const QList<Url>& folders,
    const std::function<void(const QString& fileName)>& onFileStart,
    const std::function<void(bool success, float progress)>& onFileComplete)
{
    // A first walk over the same folders counts the placeholders, so that a total is known before
    // the first download. It starts and stops access by itself, which is why each folder is
    // started again below.
    const auto total = static_cast<float>(getFoldersICloudFiles(folders).size());
    int completed = 0;
    for (const Url& folder : folders) {
        if (!UrlExt::startAccessingSecurityScopedResource(folder)) {
            DiagnosticPrint::line(QStringLiteral("can't access"));
            // Earlier folders were released at the end of their own turn, so there is nothing to
            // stop here.
            return;
        }
        walk(folder.path(), [&](const Url& item) {
            if (!UrlExt::isICloudFile(item))
                return;
            // The walk finds placeholders; the name reported and the download both use the URL of
            // the file the placeholder stands for.
            const Url real = UrlExt::toRealFileURL(item);
            if (onFileStart)
                onFileStart(real.lastPathComponent());
            const bool success = UrlExt::startDownloadICloudFile(real);
            // Failed downloads count as well: with 4 placeholders the second one reports 0.5
            // whether or not it succeeded.
            ++completed;
            // More placeholders than counted (the count failed, or new ones
            // appeared) report a full share rather than a share above one.
            const float progress = total > 0.0F ? std::min(static_cast<float>(completed) / total, 1.0F) : 1.0F;
            if (onFileComplete)
                onFileComplete(success, progress);
        });
        UrlExt::stopAccessingSecurityScopedResource(folder);
    }
}
