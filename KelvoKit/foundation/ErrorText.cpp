// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorText.h"

// Reads what() as UTF-8, so bytes in another encoding would come out as replacement characters.
QString localizedDescription(const std::exception& error) { return QString::fromUtf8(error.what()); }
