// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The one way the catalogue's code writes a log line, so that all of its
// lines reach the program's log the same way.
namespace CatalogueLog
{

enum class Level {
    info,
    debug,
    error,
};

// Any thread.
void line(Level level, const QString& text);

} // namespace CatalogueLog
