// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Searching and replacing in texts.
namespace StringExt
{

// The substrings matched by the regular expression (Perl syntax, Unicode
// classes), in order. An invalid pattern prints "invalid regex: " and the
// error, and gives an empty list.
QStringList matches(const QString& text, const QString& pattern);
// The first occurrence of of (plain, case-sensitive) replaced by with; the
// text unchanged when there is none or of is empty.
QString replaceFirst(const QString& text, const QString& of, const QString& with);

} // namespace StringExt
