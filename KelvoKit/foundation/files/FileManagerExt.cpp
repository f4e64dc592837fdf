// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileManagerExt.h"

#include <filesystem>
#include <system_error>

#include <QFile>

#include "foundation/text/ByteCountText.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/files/FileError.h"
#include "foundation/files/UrlFacts.h"

namespace FileManagerExt
{

// Walks a folder tree, adds up the size attribute of each item it can read and offers the total as
// a number or as readable text.
qint64 directorySize(const Url& folder)
{
    if (!folder.isFileURL() || folder.path().isEmpty())
        return 0;
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(QFile::encodeName(folder.path()).toStdString(), ec);
    if (ec)
        return 0;
    qint64 total = 0;
    // A failed increment also moves the iterator to the end, so the loop stops either way; ec,
    // checked afterwards, tells a broken walk from a finished one. Directory links are not
    // entered, which is the iterator's default.
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(it->path().string()));
        if (const auto attributes = UrlExt::attributes(Url::fileURLWithPath(path, false)))
            total += attributes->size;
    }
    if (ec)
        DiagnosticPrint::line(QString::fromUtf8(FileError::failed(QStringLiteral("list"), folder.path(), ec).what()));
    return total;
}

QString directorySizeString(const Url& folder) { return ByteCountText::fileStyle(directorySize(folder)); }

} // namespace FileManagerExt
