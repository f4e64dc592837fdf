// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// Language-aware splitting of texts by the Unicode text-segmentation rules.
// The pieces, joined, give back the whole text.
namespace StringExt
{

// The word tokens in order, whitespace and punctuation tokens included.
QStringList sysGetLanguageWords(const QString& text);
// The sentences in order, each with its trailing whitespace.
QStringList sysGetLanguageSentence(const QString& text);

} // namespace StringExt
