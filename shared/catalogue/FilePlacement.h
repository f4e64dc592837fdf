// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

// Putting a finished file at its final path.
namespace FilePlacement
{

// Moves the file at source to destination, replacing a file there in one step:
// at every moment destination is either the old file or the new one, so a
// failure leaves the old file as it was. Across file systems the file is first
// copied beside destination. The folder of destination must exist. Returns the
// file system's error text on failure, none on success.
std::optional<QString> moveReplacing(const QString& source, const QString& destination);

} // namespace FilePlacement
