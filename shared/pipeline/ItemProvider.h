// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "foundation/url/Url.h"

class LoadProgress;

// One attachment of a Quick Action item: something that can hand over a file
// in one or more types, on request. The host makes one per selected file
// (create(file)); the program makes one per result it returns (create() and
// registerFileRepresentation()), and the host asks those for their files
// (loadFileRepresentation()).
//
// Type identifiers are texts such as imageTypeIdentifier; a representation
// matches a request for exactly its own type.
//
// Threads: every member may be called on any thread; registration happens
// before the provider is handed to anyone.
class ItemProvider final : public std::enable_shared_from_this<ItemProvider>
{
public:
    // The generic image type: input files that are images, returned results.
    static const QString imageTypeIdentifier;
    // Any file's content.
    static const QString dataTypeIdentifier;

    // How a file representation is handed over.
    enum class FileOptions {
        none = 0,
        openInPlace = 1, // the file itself, not a copy
    };
    // Who may load a representation; every process is the only case used.
    enum class RepresentationVisibility {
        all = 0,
    };

    // The answer to a file request: the file or none, whether it was
    // written under file coordination, and an error or none (null).
    using FileCompletion = std::function<void(std::optional<Url> file, bool coordinated, std::exception_ptr error)>;
    // Produces a representation's file and hands it to the completion, once,
    // on a thread of its choice; returns the load's progress, or null for
    // none.
    using FileLoadHandler = std::function<std::shared_ptr<LoadProgress>(FileCompletion completion)>;
    // The answer to an in-place load: the file or none, whether it is the
    // original file (not a copy), and an error or none (null).
    using InPlaceCompletion = std::function<void(std::optional<Url> file, bool inPlace, std::exception_ptr error)>;

    // A provider with nothing registered.
    static std::shared_ptr<ItemProvider> create();
    // A provider for a file on disk, typed by its content: an image file (its
    // header reads as an image) is offered as imageTypeIdentifier, any other
    // file as dataTypeIdentifier, both in place. Its source is the file.
    static std::shared_ptr<ItemProvider> create(const Url& file);

    ItemProvider(const ItemProvider&) = delete;
    ItemProvider& operator=(const ItemProvider&) = delete;
    ~ItemProvider();

    // Adds a file representation of a type; a later one of the same type is
    // never reached.
    void registerFileRepresentation(const QString& typeIdentifier,
        FileOptions fileOptions,
        RepresentationVisibility visibility,
        FileLoadHandler loadHandler);
    // The registered types, in registration order.
    QStringList registeredTypeIdentifiers() const;
    bool hasItemConformingToTypeIdentifier(const QString& typeIdentifier) const;

    // The selected file this item stands for: the file itself for a file
    // provider, the source a result was made from for a returned one. The
    // host places a returned file beside it.
    std::optional<Url> sourceURL() const;
    void setSourceURL(const std::optional<Url>& url);

    // Loads the representation of that type in place. The completion is
    // called once, on a worker thread of Qt's global pool: with the file and
    // inPlace true for an open-in-place representation; with none and an
    // error when no representation of the type is registered or its handler
    // gave no file.
    void loadInPlaceFileRepresentation(const QString& typeIdentifier, InPlaceCompletion completion);

    // The host's request for a representation's file: runs its load handler
    // on the calling thread (the host chooses the queue) and returns its
    // progress. Without a representation of that type the completion gets
    // none and an error at once, and the result is null.
    std::shared_ptr<LoadProgress> loadFileRepresentation(const QString& typeIdentifier, FileCompletion completion);

private:
    struct Representation {
        QString typeIdentifier;
        FileOptions fileOptions = FileOptions::none;
        RepresentationVisibility visibility = RepresentationVisibility::all;
        FileLoadHandler loadHandler;
    };

    ItemProvider() = default;

    std::optional<Representation> representation(const QString& typeIdentifier) const;

    mutable std::mutex m_mutex;
    std::vector<Representation> m_representations;
    std::optional<Url> m_sourceURL;
};
