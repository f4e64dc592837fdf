// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Small decorations of interface texts, computed on each call.
namespace StringExt
{

QString colon(const QString& s); // "s:"
QString question(const QString& s); // "s?"
QString ellipsis(const QString& s); // "s ..." (a space and three full stops)
QString minus(const QString& s); // "- s"
QString list1(const QString& s); // "1. s", and so on up to 7
QString list2(const QString& s);
QString list3(const QString& s);
QString list4(const QString& s);
QString list5(const QString& s);
QString list6(const QString& s);
QString list7(const QString& s);

} // namespace StringExt
