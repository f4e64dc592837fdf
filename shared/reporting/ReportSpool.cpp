// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportSpool.h"

#include <atomic>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace
{

// Keeps report bodies as files in one folder and uses their names as the queue order. Nothing
// about the contents is held in memory: each operation lists the folder afresh under the mutex,
// which is how entries from other processes are seen. The mutex orders only the threads using this
// object.
const QStringList entryFilter { QStringLiteral("*.report") };

// Milliseconds, a counter of this process and a random part: sorts by age and
// never collides with another process writing into the same folder.
QString newEntryName()
{
    static std::atomic<quint32> counter { 0 };
    // The zero padding makes text order equal number order. Time 1700000000000, counter 7 and
    // random part 0xabcd give "1700000000000-000007-0000abcd.report".
    return QStringLiteral("%1-%2-%3.report")
        .arg(QDateTime::currentMSecsSinceEpoch(), 13, 10, QLatin1Char('0'))
        .arg(counter.fetch_add(1) % 1000000U, 6, 10, QLatin1Char('0'))
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

} // namespace

ReportSpool::ReportSpool(QString folder, qint64 sizeLimit)
    : m_folder(std::move(folder))
    , m_sizeLimit(sizeLimit)
{
}

bool ReportSpool::append(const QByteArray& body)
{
    // A body above the limit could never fit even alone, so it is refused before older entries are
    // dropped for it. One of exactly the limit is accepted.
    if (body.size() > m_sizeLimit)
        return false;
    std::lock_guard lock(m_mutex);
    QDir dir(m_folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    // The final name appears only on commit, so a reader never meets a half-written body.
    QSaveFile file(dir.filePath(newEntryName()));
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
        return false;

    QFileInfoList entries = dir.entryInfoList(entryFilter, QDir::Files, QDir::Name);
    qint64 total = 0;
    for (const QFileInfo& entry : entries)
        total += entry.size();
    // With a limit of 100 and sizes 40, 40 and 30, the total of 110 drops to 70 after the first
    // removal and the loop stops. A file that cannot be removed still counts, and the next oldest
    // is tried.
    for (const QFileInfo& entry : entries) {
        if (total <= m_sizeLimit)
            break;
        if (QFile::remove(entry.filePath()))
            total -= entry.size();
    }
    return true;
}

QList<ReportSpool::Entry> ReportSpool::oldest(qsizetype count) const
{
    std::lock_guard lock(m_mutex);
    QList<Entry> result;
    const QStringList names = QDir(m_folder).entryList(entryFilter, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (result.size() >= count)
            break;
        QFile file(QDir(m_folder).filePath(name));
        // A file that has vanished or cannot be opened is passed over and does not use up a place
        // in count.
        if (file.open(QIODevice::ReadOnly))
            result.append({ name, file.readAll() });
    }
    return result;
}

void ReportSpool::remove(const QList<Entry>& entries)
{
    std::lock_guard lock(m_mutex);
    const QDir dir(m_folder);
    for (const Entry& entry : entries)
        QFile::remove(dir.filePath(entry.fileName));
}

qsizetype ReportSpool::count() const
{
    std::lock_guard lock(m_mutex);
    return QDir(m_folder).entryList(entryFilter, QDir::Files).size();
}
