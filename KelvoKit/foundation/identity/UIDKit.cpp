// SPDX-License-Identifier: GPL-3.0-or-later
#include "UIDKit.h"

#include <QDateTime>
#include <QLocale>

#include "foundation/identity/NanoID.h"

namespace
{

// Builds identifiers from a random part drawn by NanoID, a date stamp of the current moment, or
// the stamp, a hyphen and the random part joined.
QString randomPart(int size)
{
    return NanoID::generate({ NanoIDAlphabet::lowercasedLatinLetters, NanoIDAlphabet::numbers }, size);
}

QString nowStamp(const QString& pattern) { return QLocale().toString(QDateTime::currentDateTime(), pattern); }

} // namespace

QString UIDKit::uuid() { return randomPart(10); }

QString UIDKit::uuid20() { return randomPart(20); }

QString UIDKit::uuid30() { return randomPart(30); }

QString UIDKit::datetime10() { return nowStamp(QStringLiteral("yyyyMMddHHmmss")) + u'-' + randomPart(10); }

QString UIDKit::date10() { return nowStamp(QStringLiteral("yyyyMMdd")) + u'-' + randomPart(10); }

// Nothing random is added, so two calls within the same second give the same text.
QString UIDKit::datetimeUuid() { return nowStamp(QStringLiteral("yyyyMMddHHmmss")); }
