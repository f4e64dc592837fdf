// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The text styles views name (body, title 2, footnote), derived from the
// application font of the moment, which is the body size; the larger and
// smaller styles keep the desktop's proportions between them. Main thread.
namespace TextStyle
{

QFont body();
QFont title2();
QFont footnote();

} // namespace TextStyle
