// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFont;

namespace FontExt
{

// The distance from one line's baseline to the next for the font: ascent,
// descent and leading, as a text layout sets plain lines. Main thread.
double getLineHeight(const QFont& font);

} // namespace FontExt
