// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/ItemProvider.h"

#include <QThreadPool>

#include "foundation/system/AppError.h"
#include "foundation/image/ImageIO.h"
#include "foundation/system/LoadProgress.h"

// Holds file representations by type and loads them on request. Each request looks up the first
// representation of its type and runs that one's load handler, on a pool thread for
// loadInPlaceFileRepresentation and on the caller's thread for loadFileRepresentation. A mutex
// guards the list and the source URL, and is held only while they are read or written.
const QString ItemProvider::imageTypeIdentifier = QStringLiteral("public.image");
const QString ItemProvider::dataTypeIdentifier = QStringLiteral("public.data");

namespace
{

std::exception_ptr noRepresentation(const QString& typeIdentifier)
{
    // Made without a throw, because failures travel to the completion as a value and do not unwind
    // the caller.
    return std::make_exception_ptr(AppError(QStringLiteral("No representation of type ") + typeIdentifier));
}

std::exception_ptr noFile(const QString& typeIdentifier)
{
    return std::make_exception_ptr(AppError(QStringLiteral("No file for the type ") + typeIdentifier));
}

} // namespace

std::shared_ptr<ItemProvider> ItemProvider::create()
{
    // The constructor is private: shared_from_this() needs every provider
    // to be owned by a shared pointer.
    return std::shared_ptr<ItemProvider>(new ItemProvider());
}

std::shared_ptr<ItemProvider> ItemProvider::create(const Url& file)
{
    std::shared_ptr<ItemProvider> provider = create();
    // By content, not by name: a picture saved under any name is an image,
    // and a text file named ".png" is not.
    const QString type = ImageIO::readPixelSize(file) ? imageTypeIdentifier : dataTypeIdentifier;
    // The handler captures the URL by value and not the provider, so the provider does not keep
    // itself alive. It completes before it returns, which leaves no progress to report.
    provider->registerFileRepresentation(
        type, FileOptions::openInPlace, RepresentationVisibility::all, [file](const FileCompletion& completion) {
            completion(file, false, nullptr);
            return std::shared_ptr<LoadProgress>();
        });
    provider->setSourceURL(file);
    return provider;
}

ItemProvider::~ItemProvider() = default;

void ItemProvider::registerFileRepresentation(const QString& typeIdentifier,
    FileOptions fileOptions,
    RepresentationVisibility visibility,
    FileLoadHandler loadHandler)
{
    const std::lock_guard lock(m_mutex);
    m_representations.push_back({ typeIdentifier, fileOptions, visibility, std::move(loadHandler) });
}

QStringList ItemProvider::registeredTypeIdentifiers() const
{
    const std::lock_guard lock(m_mutex);
    QStringList types;
    for (const Representation& r : m_representations)
        types << r.typeIdentifier;
    return types;
}

bool ItemProvider::hasItemConformingToTypeIdentifier(const QString& typeIdentifier) const
{
    return representation(typeIdentifier).has_value();
}

std::optional<Url> ItemProvider::sourceURL() const
{
    const std::lock_guard lock(m_mutex);
    return m_sourceURL;
}

void ItemProvider::setSourceURL(const std::optional<Url>& url)
{
    const std::lock_guard lock(m_mutex);
    m_sourceURL = url;
}

// Returns a copy, so the load handler runs after the lock is released. The mutex is not recursive:
// a handler that called back into the provider under the lock would deadlock.
std::optional<ItemProvider::Representation> ItemProvider::representation(const QString& typeIdentifier) const
{
    const std::lock_guard lock(m_mutex);
    for (const Representation& r : m_representations) {
        // The first match wins, so the order of registration decides between two entries of one
        // type.
        if (r.typeIdentifier == typeIdentifier)
            return r;
    }
    return std::nullopt;
}

void ItemProvider::loadInPlaceFileRepresentation(const QString& typeIdentifier, InPlaceCompletion completion)
{
    // The pool thread keeps the provider alive until its handler returned.
    QThreadPool::globalInstance()->start(
        [self = shared_from_this(), typeIdentifier, completion = std::move(completion)] {
            const std::optional<Representation> found = self->representation(typeIdentifier);
            if (!found) {
                completion(std::nullopt, false, noRepresentation(typeIdentifier));
                return;
            }
            const bool inPlace = found->fileOptions == FileOptions::openInPlace;
            found->loadHandler(
                [completion, inPlace, typeIdentifier](const std::optional<Url>& file, bool, std::exception_ptr error) {
                    // A handler that reports neither a file nor an error still has to give the
                    // caller a reason, so one is made up here. An error from the handler itself is
                    // passed on unchanged.
                    if (!file && !error)
                        error = noFile(typeIdentifier);
                    // The flag is true only with a file at hand: an open-in-place representation
                    // that failed reports false. The handler's own coordinated flag is not
                    // forwarded.
                    completion(file, file && inPlace, error);
                });
        });
}

std::shared_ptr<LoadProgress> ItemProvider::loadFileRepresentation(
    const QString& typeIdentifier, FileCompletion completion)
{
    const std::optional<Representation> found = representation(typeIdentifier);
    if (!found) {
        // The completion runs here before the function returns, so a caller must not hold a lock
        // that its completion takes.
        completion(std::nullopt, false, noRepresentation(typeIdentifier));
        return nullptr;
    }
    return found->loadHandler(std::move(completion));
}
