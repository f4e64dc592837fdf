// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>

#include <QByteArray>
#include <QList>
#include <QString>

// A bounded queue of report bodies kept on disk until they are delivered, so
// that nothing is lost while the service is unreachable or the program ends.
//
// Each body is one file in the folder, written atomically; names sort by age.
// When the bodies together exceed the size limit, the oldest are dropped.
// Every operation may be called from any thread, and several processes may
// share one folder.
class ReportSpool final
{
public:
    struct Entry {
        QString fileName;
        QByteArray body;
    };

    ReportSpool(QString folder, qint64 sizeLimit);

    QString folder() const { return m_folder; }

    // Keeps body, then drops the oldest bodies while the total exceeds the
    // limit. Returns false when body was not kept (larger than the limit,
    // or the disk refused it).
    bool append(const QByteArray& body);
    // The oldest bodies, up to count, oldest first.
    QList<Entry> oldest(qsizetype count) const;
    // Removes delivered entries; entries already gone are skipped.
    void remove(const QList<Entry>& entries);
    qsizetype count() const;

private:
    const QString m_folder;
    const qint64 m_sizeLimit;
    mutable std::mutex m_mutex;
};
