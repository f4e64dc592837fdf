// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Image;
class Url;

// Writes one result image under its derived name, shared by the main
// program's task runner and the Quick Action's file requests.
class ResultWriter final
{
public:
    ResultWriter() = delete;

    // Writes image at outputURL and returns the URL actually written.
    //
    // A taken name is never overwritten: it is logged at warn level
    // ("File already exist " + the URL's text) and the name gets "_" + uid
    // before its extension; should that be taken too, further suffixes are
    // tried until a free name is found. The file is claimed and written so
    // that a file appearing meanwhile is not replaced either.
    //
    // The format follows the written name's extension in any case: "avif"
    // through the AVIF coder (quality 0.6) after re-encoding the image in the
    // file type of processedURL (factor 1.0); "webp" through the WebP writer
    // (preset 0, quality 95) after the same re-encoding; anything else in
    // the file type the extension names at factor 0.95 (PNG by default).
    //
    // On success logs "💛 Success write result to " + the URL's text (info).
    // Throws StringError with the message for the row when nothing could be
    // written: the encoder's own message when it throws one, otherwise the
    // localised "textFailToWriteResultTo" + " " + the URL's text, followed by
    // ": " and the file system's reason when it gave one (a full disk says
    // "No space left on device"). No partial
    // file is left behind, and staging files that killed writes left in the
    // folder are removed first (StagingCleanup::sweepOutputFolder).
    static Url write(const Image& image, const Url& outputURL, const Url& processedURL, const QString& uid);
};
