// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

// Byte counts as people read file sizes: decimal units (1000 bytes to the
// kilobyte), in the words and numbers of the default locale's language
// (FormatLanguage).
namespace ByteCountText
{

// "Zero KB", "1 byte", "999 bytes", then the largest unit that keeps the
// number below 1000: KB without fraction digits ("2 KB"), MB with at most
// one ("1.5 MB"), GB and above with at most two ("1.23 GB"); ties round to
// the even neighbour, trailing zeros are dropped. German "Null KB",
// "999 Byte", "1,5 MB"; French "Zéro Ko", "1,5 Mo".
QString fileStyle(qint64 bytes);
// The same in the language and numbers of locale.
QString fileStyle(qint64 bytes, const QLocale& locale);

} // namespace ByteCountText
