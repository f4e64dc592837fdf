// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/CatalogueLog.h"

#include "foundation/DiagnosticPrint.h"

namespace CatalogueLog
{

// Puts the tag of the level before the text and passes both on as one line.
void line(Level level, const QString& text)
{
    // Info is the starting value, so a level outside the enumeration is tagged as info.
    QLatin1String tag("[Info] ");
    switch (level) {
    case Level::info:
        break;
    case Level::debug:
        tag = QLatin1String("[Debug] ");
        break;
    case Level::error:
        tag = QLatin1String("[Error] ");
        break;
    }
    DiagnosticPrint::line(tag + text);
}

} // namespace CatalogueLog
