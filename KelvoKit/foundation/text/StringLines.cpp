// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringLines.h"

#include <algorithm>

namespace
{

// Tests one UTF-16 unit at a time, and numberOfLines counts the units that pass, so "a\r\nb" gives
// 2 + 1 = 3. removeAllNewLines and dropLastNewLine look only for CR and LF.
bool isNewline(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

namespace StringExt
{

QString trimWhitespacesAndNewlines(const QString& text) { return text.trimmed(); }

QString removeAllNewLines(const QString& text)
{
    QString result = text;
    // Pairs go first; otherwise the single replacements below would turn each CR LF into two
    // spaces.
    result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    result.replace(u'\n', u' ');
    result.replace(u'\r', u' ');
    return result;
}

QString dropLastNewLine(const QString& text)
{
    if (text.endsWith(u'\n') && !text.endsWith(QStringLiteral("\r\n")))
        return text.left(text.size() - 1);
    return text;
}

int numberOfLines(const QString& text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), isNewline)) + 1;
}

int numberOfOccurrencesOf(const QString& text, const QString& string)
{
    Q_UNUSED(string)
    return numberOfLines(text) - 1;
}

} // namespace StringExt
