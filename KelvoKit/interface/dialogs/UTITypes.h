// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Lists of file types for open panels and drop targets, as MIME type names
// (what the file panels and QMimeDatabase take).
//
// The program's design names types by uniform type identifier; each name is
// mapped once, in the table of UTITypes.cpp, to the MIME type the
// freedesktop shared-mime-info database gives such files. Where the
// database has no type of that kind the entry takes the nearest broader
// one: application/octet-stream for abstract or platform-only kinds (item,
// content, data, image, audio, video, movie, archive, font, spreadsheet,
// property lists, web archives, 3D scenes, live photos, Apple archives),
// text/plain for abstract text kinds (source code, script, Swift source,
// assembly source), inode/directory for folders, bundles, packages and
// plug-ins, inode/symlink for aliases, links and bookmark data,
// application/x-desktop for application bundles. Several entries therefore
// repeat a MIME type; the lists keep one entry per identifier. Any thread.
namespace UTITypes
{

struct Entry {
    // The identifier's name in the design, "folder", "quickTimeMovie".
    const char* utType;
    const char* mimeType;
};

// The folder type alone.
QStringList folderUTITypes();
// 131 entries in three groups (36 general and text types, 39 script,
// document, image and 3D types, 56 media, container, application and other
// types), in that order; the QuickTime image entry is left out, giving 130,
// when the MIME database does not know image/x-quicktime. Built anew on
// every call.
QStringList allUTITypes();
// The table behind allUTITypes(), with every entry.
QList<Entry> table();

} // namespace UTITypes
