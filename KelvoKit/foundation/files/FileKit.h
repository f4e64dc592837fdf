// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/url/Url.h"

// File helpers: open panels, reading text, probing access, the Downloads
// folder, removing files. Nothing throws: a failure gives a neutral result
// and, where noted, one printed diagnostic line. Panels run on the main
// thread; the rest on any thread. The "test" operations are developer aids
// that write the sample file "test.txt".
class FileKit final
{
public:
    FileKit() = delete;

    // Probes whether the file can be written: creates it empty when missing
    // and leaves an existing file's content as it is. False when it cannot
    // be opened for writing (a folder, no permission, a missing folder).
    static bool testWriteFileToURL(const Url& file);
    // The whole file as text: UTF-8 unless a byte-order mark names another
    // encoding; none when it cannot be read or is not valid text.
    static std::optional<QString> getContentText(const Url& fileURL);

    // Asks for files of the given MIME types (any file when empty); several
    // may be picked, the first is returned. None when cancelled.
    static std::optional<Url> selectFile(const QStringList& fileTypes);
    // Asks for one folder and stores its bookmark; none unless confirmed.
    static std::optional<Url> selectFolder();
    // Asks for a file or folder, stores its bookmark and then remembers it in
    // the "debug_test_dir" setting; nothing when no item is chosen.
    static void testChooseTestDir();

    // The user's Downloads folder (as the desktop names it, not created);
    // none, with a printed line, when there is no home.
    static std::optional<Url> getDownloadsFolder();
    // Prints the URL of "test.txt" in Downloads, then writes the sample there.
    static void testWriteFileToDownloadFolder();
    // Writes the sample to "test.txt" in folder.
    static void testWriteFileToFolder(const Url& folder);

    // Reads the whole file: prints its size ("12 bytes") and returns true, or
    // prints the error and returns false.
    static bool isFileAccessable(const Url& url);
    // As above for a URL text. A plain absolute path is first printed about
    // ("file path not start with file:// will be false") and then read as a
    // file URL; a text that forms no URL gives false without a line.
    static bool isFileAccessable(const QString& path);

    // Removes the items in order; the first failure is printed and ends the
    // run, leaving the rest.
    static void removeFiles(const std::optional<QList<Url>>& urls);
    // Removes a file, or a folder with its contents; a failure is printed.
    static void removeFile(const std::optional<Url>& url);
    // Removes the folder's visible entries, keeping hidden ones and the folder.
    // A listing failure, or the first removal failure, is printed and ends it.
    static void removeFolderFiles(const std::optional<Url>& folder);
    // As above, only entries whose extension equals ext exactly. An empty ext
    // selects entries without an extension, and then leaves folders in place:
    // a filter for files never removes a whole subfolder.
    static void removeFolderFiles(const std::optional<Url>& folder, const QString& ext);
    // Removes the folder with its contents. False when it does not exist
    // (silently), is not a folder ("not a directory <url>" is printed) or
    // cannot be removed (the error is printed).
    static bool removeDirectory(const std::optional<Url>& url);
    // True when the URL names an existing folder.
    static bool folderExist(const std::optional<Url>& url);
};
