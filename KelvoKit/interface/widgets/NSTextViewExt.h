// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPlainTextEdit;
class QTextEdit;

// Helpers on text views. Main thread.
namespace NSTextViewExt
{

// The part of the view's plain text that is selected, line breaks as they
// are in the text; empty without a selection.
QString selectedText(const QTextEdit* view);
QString selectedText(const QPlainTextEdit* view);

} // namespace NSTextViewExt
