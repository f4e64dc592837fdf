// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Fixed escape tables for display text. Every character of the text that has
// a row is replaced by the row's escaped text in one pass; replacements are
// never examined again. A CR LF pair is escaped as its two characters.
//
// They make no text safe for SQL, a shell or XML attributes: use the proper
// APIs for those.
namespace StringExt
{

struct EscapeSequence {
    QChar original;
    QString escaped;
};

// NUL -> \0, \ -> \\, tab -> \t, LF -> \n, CR -> \r, " -> \", ' -> \\'
const QList<EscapeSequence>& escapeSequences();
// As escapeSequences(), but ' -> \'
const QList<EscapeSequence>& escapeSequences1();
// " -> ""
const QList<EscapeSequence>& escapeSequencesCsv();
// " -> &quot;, < -> &lt;, & -> &amp;
const QList<EscapeSequence>& escapeSequencesXML();

QString escapeChars(const QString& text);
QString escapeChars1(const QString& text);
QString escapeCharsCsv(const QString& text);
QString escapeCharsXML(const QString& text);

} // namespace StringExt
