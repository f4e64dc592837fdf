// SPDX-License-Identifier: GPL-3.0-or-later
#include "PdfInfoKeys.h"

#include "foundation/system/DiagnosticPrint.h"

namespace PdfInfoKeys
{

// Sorts the document information in one pass over the map into entries to write and keys to
// report.
QList<std::pair<QString, QString>> documentEntries(const QVariantMap& documentInfo)
{
    QList<std::pair<QString, QString>> entries;
    for (auto it = documentInfo.cbegin(); it != documentInfo.cend(); ++it) {
        const QString& key = it.key();
        // The match is exact, case included: "title" is reported, not written.
        if (key == title || key == author || key == subject || key == keywords || key == creator) {
            // A value with no text form becomes an empty string and is still listed.
            entries.append({ key, it.value().toString() });
        } else {
            DiagnosticPrint::line(QStringLiteral("[warning] PDF document information not written: ") + key);
        }
    }
    return entries;
}

} // namespace PdfInfoKeys
