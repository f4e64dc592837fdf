// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

// Encodings of texts. Texts are read and written as UTF-8; a text holding an
// unpaired surrogate has no UTF-8 form and counts as a failed encoding.
namespace StringExt
{

// The bytes read as UTF-8; none when they are not UTF-8 (an incomplete
// sequence at the end included).
std::optional<QString> fromUtf8Strict(const QByteArray& bytes);
// The value of one hexadecimal digit (0-9, a-f, A-F); -1 for any other
// character.
int hexDigitValue(QChar c);

// The text percent-encoded (upper-case hex over UTF-8 bytes), keeping only
// the characters allowed in a URL query: ASCII letters and digits and
// -._~!$&'()*+,;=:@/?. The text unchanged when it cannot be encoded.
QString encodeUrl(const QString& text);
// Percent-escapes decoded; the text unchanged when an escape is malformed or
// the decoded bytes are not UTF-8.
QString decodeUrl(const QString& text);
// Standard Base64 of the text's UTF-8 bytes, "=" fill, no line breaks.
QString toBase64(const QString& text);
// The text decoded as standard, padded Base64 (any other character fails)
// and read as UTF-8; nothing when either step fails.
std::optional<QString> fromBase64(const QString& text);
// A NUL-terminated UTF-8 copy of the text; constData() stays valid as long
// as the returned value lives.
QByteArray cstring(const QString& text);
// The text parsed as a JSON object or array; nothing when it is not one.
std::optional<QJsonDocument> toJSON(const QString& text);

} // namespace StringExt
