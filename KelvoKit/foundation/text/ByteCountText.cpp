// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteCountText.h"

#include <array>

#include <QLocale>

#include "foundation/text/DecimalText.h"

namespace
{

struct Unit {
    const char* symbol;
    int fractionDigits;
};

constexpr std::array<Unit, 6> units = { {
    { "KB", 0 },
    { "MB", 1 },
    { "GB", 2 },
    { "TB", 2 },
    { "PB", 2 },
    { "EB", 2 },
} };

} // namespace

namespace ByteCountText
{

QString fileStyle(qint64 bytes)
{
    const QLocale locale;
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    if (bytes > -1000 && bytes < 1000) {
        const QString number = locale.toString(bytes);
        return number + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    const DecimalText exact = DecimalText::fromInteger(bytes);
    for (size_t i = 0; i < units.size(); ++i) {
        const DecimalText value = exact.scaled(-3 * static_cast<int>(i + 1)).rounded(units[i].fractionDigits);
        // A number that reaches 1000 after rounding moves to the next unit.
        if (value.integerDigitCount() > 3 && i + 1 < units.size())
            continue;
        return value.text(0, locale, true) + u' ' + QLatin1String(units[i].symbol);
    }
    return {};
}

} // namespace ByteCountText
