// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringEncodings.h"

#include <QStringDecoder>
#include <QUrl>

namespace StringExt
{

// Converts texts to and from UTF-8 bytes, percent-encoding, Base64 and JSON. The decoders for URLs
// and Base64 first recover raw bytes and then pass them through this strict check; a failure gives
// no value, except in the URL functions, which hand back their input.
std::optional<QString> fromUtf8Strict(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work only on conversion to QString, so hasError() means something only
    // after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString encodeUrl(const QString& text)
{
    if (!text.isValidUtf16())
        return text;
    // Letters, digits and -._~ are kept by Qt itself; a percent sign is not listed and becomes
    // %25.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!$&'()*+,;=:@/?")));
}

QString decodeUrl(const QString& text)
{
    if (!text.isValidUtf16())
        return text;
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // An escape needs two more bytes: "%4" at the end fails, "%41" passes.
        if (i + 2 >= in.size())
            return text;
        const int high = hexDigitValue(QLatin1Char(in[i + 1]));
        const int low = hexDigitValue(QLatin1Char(in[i + 2]));
        if (high < 0 || low < 0)
            return text;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Checked as a whole, since one character may span several escapes: %C3%A9 is a single é.
    return fromUtf8Strict(out).value_or(text);
}

QString toBase64(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

std::optional<QString> fromBase64(const QString& text)
{
    // Rejects missing fill: "YQ==" is accepted, "YQ" is not.
    if (text.size() % 4 != 0)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return fromUtf8Strict(decoded.decoded);
}

QByteArray cstring(const QString& text) { return text.toUtf8(); }

std::optional<QJsonDocument> toJSON(const QString& text)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

} // namespace StringExt
