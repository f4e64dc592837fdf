// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

class Url;

// Square thumbnails of image files for the views that show many of them
// (the task table). A file is decoded with ImageIO and scaled on a worker of
// the cache, never on the calling thread: a picture may have a hundred
// million pixels. Only the thumbnail, the centre square of the picture
// scaled to side x side pixels, comes back, as a value.
//
// Thumbnails are kept by file path together with the file's modification
// time and size, so a file that changes is read again; the newest requests
// are served first and a long backlog (a fast scroll) drops its oldest
// requests. Lives on the main thread; its workers only touch values. The
// destructor drops what has not started and waits for the workers.
class ThumbnailCache final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThumbnailCache)

public:
    // Files decoded at once, at most: each may take a full-size buffer.
    static constexpr int workerCount = 2;
    // Requests waiting for a worker, at most.
    static constexpr int backlogLimit = 64;

    explicit ThumbnailCache(int side, QObject* parent = nullptr);
    ~ThumbnailCache() override;

    int side() const { return m_side; }

    // The thumbnail of the file as it is now. A null image while it is being
    // made (the request is then started, unless it runs already) and for a
    // missing file or one that is no readable picture, which is not tried
    // again until it changes. Main thread.
    QImage thumbnail(const Url& url);
    // Whether the cache holds the thumbnail of the file as it is now (also
    // when that is the null image of an unreadable file). Main thread.
    bool isReady(const Url& url) const;

signals:
    // A requested thumbnail of the file at path is in the cache.
    void thumbnailReady(const QString& path);

private:
    // What tells one version of a file from another.
    struct Stamp {
        qint64 modifiedMs = 0;
        qint64 size = -1;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct Entry {
        Stamp stamp;
        QImage image;
    };
    struct Backlog;

    static std::optional<Stamp> stampOf(const QString& path);
    void request(const QString& path, const Stamp& stamp);
    void finish(const QString& path, const Stamp& stamp, const QImage& image);

    const int m_side;
    // Made thumbnails, costed in kibibytes.
    QCache<QString, Entry> m_done;
    // Requested and not back yet.
    QHash<QString, Stamp> m_loading;
    std::shared_ptr<Backlog> m_backlog;
    QThreadPool m_pool;
};
