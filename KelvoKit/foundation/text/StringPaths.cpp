// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringPaths.h"

#include <QDir>
#include <QRegularExpression>

#include "foundation/text/Graphemes.h"

namespace
{

// Characters that end a path inside a message: blanks, quotes, brackets and
// the separators of lists and assignments.
bool isDelimiter(QChar c) { return c.isSpace() || QStringView(u"\"'`“”‘’«»()[]{}<>,;:=|").contains(c); }

// The text between start and end is a whole path, or the leading folders of
// one: nothing of a path before it, and a "/" or no more path after it.
bool isWholePath(const QString& text, qsizetype start, qsizetype end)
{
    const bool cleanStart = start == 0 || isDelimiter(text.at(start - 1));
    const bool cleanEnd = end == text.size() || text.at(end) == u'/' || isDelimiter(text.at(end));
    return cleanStart && cleanEnd;
}

} // namespace

namespace StringExt
{

QString fileExtension(const QString& text) { return Url::fileURLWithPath(text).pathExtension(); }

QString fileName(const QString& text) { return Url::fileURLWithPath(text).deletingPathExtension().lastPathComponent(); }

QString deleteFileExt(const QString& text)
{
    QString path = text;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype componentStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    // A leading dot names a hidden file, and a final dot starts no extension.
    if (dot > componentStart && dot < path.size() - 1)
        path.truncate(dot);
    return path;
}

QString dropLastSlash(const QString& text)
{
    if (text.endsWith(u'/'))
        return text.left(text.size() - 1);
    return text;
}

QString cutUserHomePath(const QString& text)
{
    QString home = QDir::homePath();
    const QStringList pieces = home.split(u'/');
    // A container folder under /Users/<account>/ shortens to the account's
    // own home folder.
    if (pieces.size() > 2 && pieces[0].isEmpty() && pieces[1] == QLatin1String("Users"))
        home = QStringLiteral("/Users/") + pieces[2];
    while (home.size() > 1 && home.endsWith(u'/'))
        home.chop(1);
    if (home.isEmpty() || home == QLatin1String("/"))
        return text;
    // Only the home folder as a whole path: "/root2" and "/x/root" are other
    // folders than "/root".
    QString result;
    qsizetype done = 0;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(home); at >= 0; at = text.indexOf(home, from)) {
        const qsizetype end = at + home.size();
        if (isWholePath(text, at, end)) {
            result += QStringView(text).mid(done, at - done);
            result += u'~';
            done = end;
            from = end;
        } else {
            from = at + 1;
        }
    }
    return result + QStringView(text).mid(done);
}

QString cutContentToFileName(const QString& text, int maxLength)
{
    const QRegularExpression unsafe(QStringLiteral("[\\p{P}`\r\n=]"));
    QString cleaned = text;
    cleaned.remove(unsafe);
    return Graphemes::prefix(cleaned, maxLength);
}

std::optional<Url> toURL(const QString& text)
{
    Url url = Url::fromString(text);
    if (url.isEmpty())
        return std::nullopt;
    return url;
}

QString deleteHttpsScheme(const QString& text)
{
    QString result = text;
    for (const char* prefix : { "https://www.", "https://", "http://", "HTTPS://", "HTTP://" })
        result.remove(QLatin1String(prefix));
    return result;
}

} // namespace StringExt
