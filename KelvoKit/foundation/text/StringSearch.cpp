// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringSearch.h"

#include <QRegularExpression>

#include "foundation/system/DiagnosticPrint.h"

namespace StringExt
{

// Collects regular expression matches and replaces plain text; replaceFirst compares literally, so
// "." there matches only a dot.
QStringList matches(const QString& text, const QString& pattern)
{
    const QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid()) {
        DiagnosticPrint::line(QStringLiteral("invalid regex: ") + expression.errorString());
        return {};
    }
    QStringList found;
    // The search resumes after each match, so matches never overlap: "aa" is found once in "aaa".
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext())
        found.append(it.next().captured(0));
    return found;
}

QString replaceFirst(const QString& text, const QString& of, const QString& with)
{
    // indexOf finds an empty string at 0, which would insert with at the start.
    const qsizetype at = of.isEmpty() ? -1 : text.indexOf(of);
    if (at < 0)
        return text;
    QString result = text;
    return result.replace(at, of.size(), with);
}

} // namespace StringExt
