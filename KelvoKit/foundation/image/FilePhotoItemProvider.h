// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/image/PhotoItemProvider.h"

// A photo that is a file on disk: offered in its own type (the MIME type of
// its content and name), loaded at once on the calling thread.
class FilePhotoItemProvider final : public PhotoItemProvider
{
public:
    explicit FilePhotoItemProvider(Url file);

    // The file's type; none when no file is there.
    QStringList registeredTypeIdentifiers() const override;
    // Completes with the file itself when the type is its own and it can be
    // read, otherwise with an error.
    std::shared_ptr<LoadProgress> loadFileRepresentation(
        const QString& typeIdentifier, LoadCompletion completion) override;

private:
    Url m_file;
};
