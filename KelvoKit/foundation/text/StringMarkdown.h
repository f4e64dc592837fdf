// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTextDocumentFragment>

// Markdown helpers of texts.
namespace StringExt
{

// Every line break preceded by exactly two spaces (a Markdown hard break):
// "  \n" first becomes "\n", then every "\n" becomes "  \n".
QString fixMarkdownNewLines(const QString& text);
// The text parsed as Markdown, block structure and inline styles (GitHub
// dialect, no raw HTML), as formatted text.
QTextDocumentFragment markdownToAttributed(const QString& text);

} // namespace StringExt
