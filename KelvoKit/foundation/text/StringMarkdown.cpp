// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringMarkdown.h"

#include <QTextDocument>

namespace StringExt
{

// Rewrites line breaks as Markdown hard breaks and parses Markdown into a document fragment;
// neither function calls the other.
QString fixMarkdownNewLines(const QString& text)
{
    QString result = text;
    // Without this step, "a  \nb" would end up with four spaces before its break.
    result.replace(QStringLiteral("  \n"), QStringLiteral("\n"));
    result.replace(QStringLiteral("\n"), QStringLiteral("  \n"));
    return result;
}

QTextDocumentFragment markdownToAttributed(const QString& text)
{
    const auto features
        = QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML);
    return QTextDocumentFragment::fromMarkdown(text, features);
}

} // namespace StringExt
