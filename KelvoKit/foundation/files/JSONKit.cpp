// SPDX-License-Identifier: GPL-3.0-or-later
#include "JSONKit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include "foundation/system/Bundle.h"
#include "foundation/files/FileError.h"
#include "foundation/files/FileKit.h"

namespace
{

// The document reader takes only objects and arrays at the top, so the text
// is read as the one element of an array.
std::optional<QJsonValue> parseBytes(const QByteArray& bytes)
{
    QJsonParseError error {};
    // The brackets make a lone scalar legal: the text 5 is read as [5], whose element 0 is the
    // result.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + bytes + ']', &error);
    // The size test rejects what the brackets would let through: an empty text becomes [] with no
    // element, and 1,2 becomes [1,2] with two.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

} // namespace

std::optional<QJsonValue> JSONKit::parse(const Url& url)
{
    const auto text = FileKit::getContentText(url);
    if (!text)
        return std::nullopt;
    return parseBytes(text->toUtf8());
}

std::optional<QJsonValue> JSONKit::parse(const QString& string) { return parseBytes(string.toUtf8()); }

std::optional<QJsonValue> JSONKit::parseFromBundle(const QString& name)
{
    const auto url = Bundle::main().url(name, QStringLiteral("json"));
    if (!url)
        return std::nullopt;
    return parse(*url);
}

void JSONKit::saveToFile(const QJsonValue& structObj, const Url& fileURL)
{
    // Compact output of the one-element array is the value between two bracket bytes and nothing
    // else, so cutting one byte at each end turns [5] back into 5.
    QByteArray bytes = QJsonDocument(QJsonArray { structObj }).toJson(QJsonDocument::Compact);
    bytes = bytes.mid(1, bytes.size() - 2);
    QSaveFile file(fileURL.path());
    // A URL that is no file URL stops the chain before anything is opened. Until commit() succeeds
    // the old file stays in place.
    if (!fileURL.isFileURL() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileError::failed(QStringLiteral("write"), fileURL.path(), file.errorString());
}
