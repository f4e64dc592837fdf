// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/HttpDate.h"

#include <QLocale>
#include <QTimeZone>

namespace HttpDate
{

namespace
{

    QLocale englishLocale() { return QLocale(QLocale::English, QLocale::UnitedStates); }

} // namespace

QString format(const QDateTime& date)
{
    return englishLocale().toString(date.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
}

std::optional<QDateTime> parse(const QString& text)
{
    // Date and time are read apart so that no local-time rule (a daylight-saving
    // gap) can shift a GMT time.
    static constexpr qsizetype length = 29; // "Sun, 06 Nov 1994 08:49:37 GMT"
    if (text.size() != length || text.at(16) != QLatin1Char(' ') || !text.endsWith(QLatin1String(" GMT")))
        return std::nullopt;
    const QDate date = englishLocale().toDate(text.left(16), QStringLiteral("ddd, dd MMM yyyy"));
    const QTime time = QTime::fromString(text.mid(17, 8), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

} // namespace HttpDate
