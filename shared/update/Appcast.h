// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QList>

#include "update/AppcastItem.h"

// Update feeds: RSS 2.0 documents whose channel lists one item per release.
//
//   <rss version="2.0" xmlns:u="...">
//     <channel>
//       <item>
//         <title>Lumvane 1.2</title>
//         <u:shortVersionString>1.2</u:shortVersionString>
//         <description>What changed (text or HTML)</description>
//         <enclosure url="https://host/Lumvane-1.2.tar.gz" length="1234" u:sha256="..."/>
//       </item>
//     </channel>
//   </rss>
//
// Extension names are matched by their local name, whatever their namespace.
// The version is the item's or the enclosure's "shortVersionString", else its
// "version". Items without an enclosure announce nothing to download and are
// left out. Pure functions, any thread.
namespace Appcast
{

// The downloadable items of a feed, in document order. Throws AppcastError
// (malformed) for text that is not well-formed XML, a document that is not an
// RSS channel, or an item with an enclosure but no version, an enclosure
// address that is not http(s), a length that is not a positive number, or a
// SHA-256 that is not 64 hex digits.
QList<AppcastItem> parse(const QByteArray& document);

// The item with the highest version (the first of equal ones); none for none.
std::optional<AppcastItem> newest(const QList<AppcastItem>& items);

// Release notes as plain text: HTML tags dropped (line and list breaks kept
// as line breaks), the common character references decoded.
QString plainText(const QString& notes);

} // namespace Appcast
