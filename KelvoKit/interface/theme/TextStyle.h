// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The text styles views name (body, title, title 2, title 3, footnote), derived from the
// application font of the moment, which is the body size; the larger and
// smaller styles keep the desktop's proportions between them. Main thread.
namespace TextStyle
{

QFont body();
QFont title();
QFont title2();
QFont title3();
QFont footnote();

} // namespace TextStyle
