// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QStringList>

#include "foundation/url/Url.h"

class LoadProgress;

// What a picked photo offers: its file in one or more types, loaded on
// request. This is the library's own form of a photo picker's results; the
// desktop has no photo library, so a provider stands for wherever the photo
// comes from (FilePhotoItemProvider: a file chosen on disk).
class PhotoItemProvider
{
public:
    // Gets the loaded file, or none and an error (also both: a file that came
    // with a warning). The file stays in place until the completion returns.
    using LoadCompletion = std::function<void(std::optional<Url> file, std::exception_ptr error)>;

    virtual ~PhotoItemProvider() = default;

    // The types the photo can be loaded in (MIME type names), best first.
    virtual QStringList registeredTypeIdentifiers() const = 0;
    // Starts loading the file in that type and returns the load's progress.
    // The completion is called exactly once, on a thread of the provider's
    // choosing, possibly before this returns.
    virtual std::shared_ptr<LoadProgress> loadFileRepresentation(
        const QString& typeIdentifier, LoadCompletion completion)
        = 0;
};
