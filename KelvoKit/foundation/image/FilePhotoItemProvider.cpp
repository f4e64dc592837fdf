// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilePhotoItemProvider.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include "foundation/system/LoadProgress.h"
#include "foundation/system/StringError.h"

// Offers a file on disk as a photo through the provider interface. loadFileRepresentation asks
// registeredTypeIdentifiers anew, so a file that has vanished since its types were listed ends in
// an error.
FilePhotoItemProvider::FilePhotoItemProvider(Url file)
    : m_file(std::move(file))
{
}

QStringList FilePhotoItemProvider::registeredTypeIdentifiers() const
{
    const QFileInfo info(m_file.path());
    if (!m_file.isFileURL() || !info.isFile())
        return {};
    return { QMimeDatabase().mimeTypeForFile(info).name() };
}

std::shared_ptr<LoadProgress> FilePhotoItemProvider::loadFileRepresentation(
    const QString& typeIdentifier, LoadCompletion completion)
{
    // completion is called before this function returns, so the caller gets the progress object
    // only afterwards, already at 1.0 on both paths.
    auto progress = std::make_shared<LoadProgress>();
    const QFileInfo info(m_file.path());
    if (!registeredTypeIdentifiers().contains(typeIdentifier) || !info.isReadable()) {
        completion(std::nullopt,
            std::make_exception_ptr(StringError(QStringLiteral("Cannot load the photo ") + m_file.path())));
    } else {
        completion(m_file, nullptr);
    }
    progress->setFractionCompleted(1.0);
    return progress;
}
