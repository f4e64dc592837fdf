// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringEscapes.h"

#include <algorithm>

namespace
{

using StringExt::EscapeSequence;

// Escapes characters in a text by looking each one up in a table of replacements; the public
// functions differ only in the table they pass. These rows are the common part of the two
// backslash tables, which each add their own row for the single quote.
QList<EscapeSequence> backslashRows()
{
    return {
        { QChar(u'\0'), QStringLiteral("\\0") },
        { QChar(u'\\'), QStringLiteral("\\\\") },
        { QChar(u'\t'), QStringLiteral("\\t") },
        { QChar(u'\n'), QStringLiteral("\\n") },
        { QChar(u'\r'), QStringLiteral("\\r") },
        { QChar(u'"'), QStringLiteral("\\\"") },
    };
}

// One pass over the input, and replacements are never scanned again. So the order of rows does not
// matter and "<" becomes "&lt;", not "&amp;lt;".
QString escaped(const QString& text, const QList<EscapeSequence>& table)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const auto row
            = std::find_if(table.begin(), table.end(), [c](const EscapeSequence& each) { return each.original == c; });
        if (row == table.end()) {
            result += c;
        } else {
            result += row->escaped;
        }
    }
    return result;
}

} // namespace

namespace StringExt
{

const QList<EscapeSequence>& escapeSequences()
{
    // Built on the first call and then shared, so the returned reference stays valid between
    // calls.
    static const QList<EscapeSequence> table = [] {
        QList<EscapeSequence> rows = backslashRows();
        // The single quote gets two backslashes before it here, but one in escapeSequences1.
        rows.append({ QChar(u'\''), QStringLiteral("\\\\'") });
        return rows;
    }();
    return table;
}

const QList<EscapeSequence>& escapeSequences1()
{
    static const QList<EscapeSequence> table = [] {
        QList<EscapeSequence> rows = backslashRows();
        rows.append({ QChar(u'\''), QStringLiteral("\\'") });
        return rows;
    }();
    return table;
}

const QList<EscapeSequence>& escapeSequencesCsv()
{
    // Only doubles the quotes inside a field; the enclosing quotes are not added.
    static const QList<EscapeSequence> table { { QChar(u'"'), QStringLiteral("\"\"") } };
    return table;
}

const QList<EscapeSequence>& escapeSequencesXML()
{
    static const QList<EscapeSequence> table {
        { QChar(u'"'), QStringLiteral("&quot;") },
        { QChar(u'<'), QStringLiteral("&lt;") },
        { QChar(u'&'), QStringLiteral("&amp;") },
    };
    return table;
}

QString escapeChars(const QString& text) { return escaped(text, escapeSequences()); }

QString escapeChars1(const QString& text) { return escaped(text, escapeSequences1()); }

QString escapeCharsCsv(const QString& text) { return escaped(text, escapeSequencesCsv()); }

QString escapeCharsXML(const QString& text) { return escaped(text, escapeSequencesXML()); }

} // namespace StringExt
