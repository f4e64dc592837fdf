// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

// The folders a program makes for its results before they are placed, one
// per result, under one parent folder, each owned by the process that made
// it for as long as that process runs. A process that makes one holds, for
// the rest of its life, an exclusive flock(2) on ".owner-<token>" in the
// parent (the token: 10 lower-case letters or digits) and names its folders
// "<token>-<6 letters or digits>"; the kernel drops the lock when the
// process ends, however it ends, so whatever an ended process left is known
// to be abandoned. Any thread.
namespace ResultFolders
{

// The running program's parent folder:
// "<cache home>/lumvane/<executable name>/Results".
QString parentFolder();

// Makes a new, empty folder under parent (parent made when missing), owned
// by this process and readable by the user only; never one that exists.
// None, with the reason, when it cannot be made.
std::optional<QString> make(const QString& parent, QString& reason);

// Removes what no running process owns under parent: the folders of
// processes that ended, then their lock files, and folders named in the
// older way (6 letters or digits, with no owner) once nothing in them changed
// for an hour. A folder of a running process, this one included, is never
// touched; links are removed, never followed. Returns how many folders went.
int sweep(const QString& parent);

} // namespace ResultFolders
