// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace RelativeTimeText
{

// The date relative to now in the largest unit with a whole non-zero count,
// in English with the number in the user's locale: "in 1 year",
// "3 months ago", "2 weeks ago", "in 4 days", "1 hour ago", "in 0 seconds".
QString phrase(const QDateTime& date, const QDateTime& now);

} // namespace RelativeTimeText
