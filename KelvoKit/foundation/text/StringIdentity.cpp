// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringIdentity.h"

namespace StringExt
{

qint64 id(const QString& text)
{
    // 64-bit FNV-1a over the UTF-16 code units: fixed, unseeded.
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 0x100000001b3ULL;
    }
    return static_cast<qint64>(hash);
}

} // namespace StringExt
