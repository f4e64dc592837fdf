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

// What a move that never replaces came to.
struct MoveResult {
    bool moved = false;
    // A file was at destination; source is left where it was.
    bool destinationTaken = false;
    // The file system's error text when the file was not moved.
    QString errorText;
};

// Moves the file at source to destination only when nothing is there: a file
// at destination, also one that appears meanwhile, is never replaced. Across
// file systems the file is first copied beside destination and the source is
// removed once the copy is in place. The folder of destination must exist.
MoveResult moveNoReplace(const QString& source, const QString& destination);

} // namespace FilePlacement
