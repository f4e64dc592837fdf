// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

// The HTTP date form of "If-Modified-Since" and "Last-Modified": the IMF-fixdate
// "Sun, 06 Nov 1994 08:49:37 GMT", English names, always in GMT.
namespace HttpDate
{

// The date in the HTTP form; sub-second parts are dropped.
QString format(const QDateTime& date);

// The date (in UTC) of a text in the HTTP form; none for any other text.
std::optional<QDateTime> parse(const QString& text);

} // namespace HttpDate
