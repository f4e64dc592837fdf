// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontExt.h"

#include <QFont>
#include <QFontMetricsF>

namespace FontExt
{

// Reads line spacing from floating-point metrics, so the result need not be whole.
double getLineHeight(const QFont& font) { return QFontMetricsF(font).lineSpacing(); }

} // namespace FontExt
