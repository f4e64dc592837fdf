// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlNaming.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

#include "foundation/text/StringEncodings.h"

namespace
{

// The text with every %XX decoded; none when a "%" starts no valid escape or
// the decoded bytes are not UTF-8.
std::optional<QString> percentDecoded(const QString& text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('%')) {
            bytes += QString(text[i]).toUtf8();
            continue;
        }
        const int high = i + 2 < text.size() ? StringExt::hexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? StringExt::hexDigitValue(text[i + 2]) : -1;
        if (low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

// The absolute string with "file://" removed from a file URL.
QString withoutFileScheme(const Url& url)
{
    QString text = url.absoluteString();
    if (url.scheme() == QLatin1String("file"))
        text.remove(QStringLiteral("file://"));
    return text;
}

// The URL with the extension of its last path component removed.
Url withoutPathExtension(const Url& url)
{
    const QString ext = url.pathExtension();
    if (url.isFileURL() || ext.isEmpty())
        return url.deletingPathExtension();
    QUrl parsed = url.toQUrl();
    QString path = parsed.path(QUrl::FullyDecoded);
    path.chop(ext.size() + 1);
    parsed.setPath(path, QUrl::DecodedMode);
    return Url::fromString(parsed.toString(QUrl::FullyEncoded));
}

} // namespace

namespace UrlExt
{

QString fileName(const Url& url) { return url.lastPathComponent(); }

QString fileNameNoExt(const Url& url)
{
    QString name = url.lastPathComponent();
    const QString ext = url.pathExtension();
    if (!ext.isEmpty())
        name.chop(ext.size() + 1);
    return name;
}

QString displayName(const Url& url) { return percentDecoded(url.lastPathComponent()).value_or(QString()); }

QString friendlyFolderPath(const Url& url)
{
    QString text = withoutFileScheme(url);
    if (url.scheme() != QLatin1String("file"))
        return text;
    // The home folder in the same escaped form as the text, with its "/".
    const QString home = withoutFileScheme(Url::fileURLWithPath(QDir::homePath(), true));
    if (home.size() < 2 || !home.endsWith(QLatin1Char('/')) || !text.startsWith(home))
        return text;
    const QStringList pieces = text.mid(home.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return text;
    return QStringLiteral("~/") + pieces.join(QLatin1Char('/'));
}

QString goFilePath(const Url& url) { return withoutFileScheme(url); }

Url renameByAddUUID(const Url& url, const QString& uid)
{
    QString ext = url.pathExtension();
    Url base = withoutPathExtension(url);
    // A compressed tar archive keeps its whole extension (".tar.gz").
    if (!ext.isEmpty() && base.pathExtension().compare(QLatin1String("tar"), Qt::CaseInsensitive) == 0) {
        ext = base.pathExtension() + QLatin1Char('.') + ext;
        base = withoutPathExtension(base);
    }
    Url renamed = Url::fromString(base.absoluteString() + QLatin1Char('_') + uid + QLatin1Char('.') + ext);
    if (!renamed.isEmpty() || !url.isFileURL())
        return renamed;
    // An extension or uid that a URL text cannot hold as it is (a blank, for
    // example): the same name built from the decoded path.
    QString path = base.path();
    if (base.hasDirectoryPath() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return Url::fileURLWithPath(path + QLatin1Char('_') + uid + QLatin1Char('.') + ext, false);
}

} // namespace UrlExt
