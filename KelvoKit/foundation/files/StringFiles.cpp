// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "foundation/system/StringError.h"

namespace
{

// Writes bytes to files and turns a failure into a StringError with the file's name, its folder's
// name and the reason. The text functions encode as UTF-8, and the appending ones all end in
// DataExt::append(), which extends an existing file in place and hands a missing one to
// writeWhole().
[[noreturn]] void throwWriteError(const QString& path, const QString& reason)
{
    const QFileInfo info(path);
    throw StringError(QStringLiteral("The file “%1” couldn’t be saved in the folder “%2”: %3.")
                          .arg(info.fileName(), info.absoluteDir().dirName(), reason));
}

// QSaveFile collects the data in a temporary file and puts it at path only on commit(), so a
// failure before that leaves no half-written file there.
void writeWhole(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throwWriteError(path, file.errorString());
}

} // namespace

namespace DataExt
{

void append(const QByteArray& data, const Url& fileURL)
{
    const QString path = fileURL.path();
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly)) {
        // flush() brings out errors of buffered data while they can still be thrown; closing in
        // the destructor would lose them.
        if (file.write(data) != data.size() || !file.flush())
            throwWriteError(path, file.errorString());
        return;
    }
    // Only a missing file is written whole: replacing one that exists would
    // lose its content.
    if (QFileInfo::exists(path))
        throwWriteError(path, file.errorString());
    writeWhole(path, data);
}

} // namespace DataExt

namespace StringExt
{

void appendToURL(const QString& text, const Url& fileURL) { DataExt::append(text.toUtf8(), fileURL); }

void appendLineToURL(const QString& text, const Url& fileURL) { appendToURL(text + u'\n', fileURL); }

void appendPreLineToURL(const QString& text, const Url& fileURL) { appendToURL(u'\n' + text, fileURL); }

void writeToURL(const QString& text, const Url& fileURL)
{
    const QString path = fileURL.path();
    const QByteArray data = text.toUtf8();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush())
        throwWriteError(path, file.errorString());
}

} // namespace StringExt
