// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlText.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

#include "foundation/files/FileError.h"
#include "foundation/files/FileKit.h"

namespace UrlExt
{

// Reads, writes and probes text files by URL: reading and probing go straight to FileKit, while
// writing encodes the whole text before it touches the disk.
std::optional<QString> getContentText(const Url& url) { return FileKit::getContentText(url); }

void writeText(const Url& url, const QString& text)
{
    // Stateless: a lone surrogate at the end is an error too, not pending input.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const QByteArray data = encoder.encode(text);
    if (encoder.hasError())
        return;
    const QString path = url.path();
    if (!url.isFileURL())
        throw FileError::failed(QStringLiteral("write"), url.absoluteString(), QStringLiteral("not a file URL"));
    QSaveFile file(path);
    // The steps run in order and stop at the first failure. A short write counts as one, and
    // without a commit QSaveFile discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw FileError::failed(QStringLiteral("write"), path, file.errorString());
}

bool testCreate(const Url& url) { return FileKit::testWriteFileToURL(url); }

} // namespace UrlExt
