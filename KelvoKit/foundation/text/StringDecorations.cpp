// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringDecorations.h"

namespace StringExt
{

namespace
{

    // Adds a fixed mark or list number to a text and returns the result as a new string; the
    // numbered variants all go through this helper, so their format is set in one place.
    QString listItem(int n, const QString& s) { return QString::number(n) + QStringLiteral(". ") + s; }

} // namespace

QString colon(const QString& s) { return s + QLatin1Char(':'); }

QString question(const QString& s) { return s + QLatin1Char('?'); }

QString ellipsis(const QString& s) { return s + QStringLiteral(" ..."); }

// The mark is an ASCII hyphen, not the typographic minus sign.
QString minus(const QString& s) { return QStringLiteral("- ") + s; }

QString list1(const QString& s) { return listItem(1, s); }
QString list2(const QString& s) { return listItem(2, s); }
QString list3(const QString& s) { return listItem(3, s); }
QString list4(const QString& s) { return listItem(4, s); }
QString list5(const QString& s) { return listItem(5, s); }
QString list6(const QString& s) { return listItem(6, s); }
QString list7(const QString& s) { return listItem(7, s); }

} // namespace StringExt
