// SPDX-License-Identifier: GPL-3.0-or-later
#include "NSTextViewExt.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace
{

// The selected range cut out of the document's plain text (QTextCursor's
// own selectedText() gives paragraph separators instead of line breaks).
QString cut(const QString& text, const QTextCursor& cursor)
{
    return text.mid(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
}

} // namespace

namespace NSTextViewExt
{

QString selectedText(const QTextEdit* view) { return cut(view->toPlainText(), view->textCursor()); }

QString selectedText(const QPlainTextEdit* view) { return cut(view->toPlainText(), view->textCursor()); }

} // namespace NSTextViewExt
