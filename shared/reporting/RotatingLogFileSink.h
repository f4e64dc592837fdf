// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <sys/types.h>

#include <spdlog/sinks/base_sink.h>

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QUuid>

#include "foundation/url/Url.h"

// A log file that is archived when it grows too large.
//
// Each line is written unchanged and followed by CR LF, straight to the file
// (no buffering). When a write leaves the file larger than maximumFileSize,
// the file is renamed to an archive, "<file name>.<UTC time>_<uuid>", a new
// file is begun, and the oldest archives beyond maximumArchiveCount are
// removed; archives left by earlier runs count too. The file and its archives
// keep the permission bits given, whatever the umask.
//
// Failures to open, write or rename stay inside the sink: the line is dropped
// (or the rotation tried again after the next write) and callers never see it.
// Callable from any thread; spdlog's sink mutex orders the writes.
class RotatingLogFileSink final : public spdlog::sinks::base_sink<std::mutex>
{
public:
    struct Settings {
        QString filePath;
        qint64 maximumFileSize = 10485760;
        int maximumArchiveCount = 10;
        mode_t permissions = 0640;
    };

    // Told, on the writing thread with the sink locked, about each archive
    // made and each archive removed.
    struct Events {
        std::function<void(const Url& source, const Url& archive)> didArchive;
        std::function<void(const Url& archive)> didRemoveArchive;
    };

    RotatingLogFileSink(QString label, Settings settings, Events events);
    ~RotatingLogFileSink() override;

    QString label() const { return m_label; }

    // The archive name for a rotation at time: the log file's name, ".", the
    // time as yyyyMMdd'T'HHmmss in UTC followed by "Z", "_" and the UUID in
    // lower case.
    static QString archiveFileName(const QString& logFileName, const QDateTime& time, const QUuid& uuid);

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override { }

private:
    bool openFile();
    void rotate();
    void collectArchives();
    void removeSurplusArchives();

    const QString m_label;
    const Settings m_settings;
    const Events m_events;
    QFile m_file;
    qint64 m_size = 0;
    // Archives by age, oldest first.
    std::deque<QString> m_archives;
};
