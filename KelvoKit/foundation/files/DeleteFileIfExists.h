// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Removes the file, link or folder (with its contents) at path when something
// is there; nothing there is no failure. A link is removed, never followed.
// Throws AppError naming the path when the removal fails.
void deleteFileIfExists(const QString& path);
