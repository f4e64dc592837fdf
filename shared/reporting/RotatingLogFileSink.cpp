// SPDX-License-Identifier: GPL-3.0-or-later
#include "RotatingLogFileSink.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{

// Appends lines to a log file and turns the file into a dated archive once it has grown past the
// limit. Construction first gathers the archives of earlier runs, then opens the file. Each line
// goes through sink_it_, which may call rotate; that closes, renames, prunes and reopens, all
// under the sink's mutex. m_size follows the file's length so that it need not be queried for each
// line.
struct FoundArchive {
    QString stamp; // the time part of the name, which sorts by time
    QDateTime modified;
    QString path;
};

} // namespace

RotatingLogFileSink::RotatingLogFileSink(QString label, Settings settings, Events events)
    : m_label(std::move(label))
    , m_settings(std::move(settings))
    , m_events(std::move(events))
{
    // Archives found here are only listed; pruning waits for the next rotation. With a maximum of
    // 10 and 12 found, that rotation makes 13 and removes three.
    collectArchives();
    openFile();
}

RotatingLogFileSink::~RotatingLogFileSink() = default;

QString RotatingLogFileSink::archiveFileName(const QString& logFileName, const QDateTime& time, const QUuid& uuid)
{
    return logFileName + QLatin1Char('.') + time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss"))
        + QStringLiteral("Z_") + uuid.toString(QUuid::WithoutBraces).toLower();
}

void RotatingLogFileSink::sink_it_(const spdlog::details::log_msg& msg)
{
    // A failed open, in the constructor or after a rotation, is tried again with each line.
    if (!m_file.isOpen() && !openFile())
        return;
    QByteArray line(msg.payload.data(), static_cast<qsizetype>(msg.payload.size()));
    line += "\r\n";
    const qint64 written = m_file.write(line);
    if (written > 0)
        m_size += written;
    // Checking after the write keeps a line whole in one file. With a limit of 100, a file of 90
    // bytes and a 20-byte line reach 110 and rotate; exactly 100 does not.
    if (m_size > m_settings.maximumFileSize)
        rotate();
}

bool RotatingLogFileSink::openFile()
{
    const QByteArray path = QFile::encodeName(m_settings.filePath);
    // The mode given to open is reduced by the umask and ignored for an existing file, hence the
    // fchmod that follows.
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, m_settings.permissions);
    if (fd < 0)
        return false;
    ::fchmod(fd, m_settings.permissions);
    // Once this succeeds m_file owns the descriptor and closes it; until then it has to be closed
    // by hand.
    if (!m_file.open(
            fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // Bytes from earlier runs count towards the limit too.
    m_size = m_file.size();
    return true;
}

void RotatingLogFileSink::rotate()
{
    const QFileInfo info(m_settings.filePath);
    const QString archive
        = info.dir().filePath(archiveFileName(info.fileName(), QDateTime::currentDateTimeUtc(), QUuid::createUuid()));
    m_file.close();
    // If the rename fails, the same file is reopened and its size read again, so it is still over
    // the limit and the next write tries once more.
    if (!QFile::rename(m_settings.filePath, archive)) {
        openFile();
        return;
    }
    if (m_events.didArchive)
        m_events.didArchive(Url::fileURLWithPath(m_settings.filePath, false), Url::fileURLWithPath(archive, false));
    m_archives.push_back(archive);
    removeSurplusArchives();
    openFile();
}

void RotatingLogFileSink::collectArchives()
{
    const QFileInfo info(m_settings.filePath);
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(info.fileName())
        + QStringLiteral(R"(\.(\d{8}T\d{6}Z)_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$)"));
    std::vector<FoundArchive> found;
    const QFileInfoList entries = info.dir().entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = pattern.match(entry.fileName());
        if (match.hasMatch())
            found.push_back({ match.captured(1), entry.lastModified(), entry.filePath() });
    }
    // The stamps have a fixed width, so comparing them as text orders them by time. Archives from
    // the same second fall back to the modification time.
    std::sort(found.begin(), found.end(), [](const FoundArchive& a, const FoundArchive& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.modified < b.modified;
    });
    for (const FoundArchive& archive : found)
        m_archives.push_back(archive.path);
}

void RotatingLogFileSink::removeSurplusArchives()
{
    // A negative maximum would become a huge number when cast to size_t, so it is treated as 0,
    // which removes even the archive just made.
    while (m_archives.size() > static_cast<size_t>(std::max(0, m_settings.maximumArchiveCount))) {
        const QString oldest = m_archives.front();
        m_archives.pop_front();
        if (QFile::remove(oldest) && m_events.didRemoveArchive)
            m_events.didRemoveArchive(Url::fileURLWithPath(oldest, false));
    }
}
