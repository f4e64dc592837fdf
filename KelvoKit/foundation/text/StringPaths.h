// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "foundation/url/Url.h"

// Path, file-name and address helpers of texts. None changes its argument.
namespace StringExt
{

// The path extension of the file URL of the text ("" when there is none).
QString fileExtension(const QString& text);
// The last path component of the file URL of the text, without its extension.
QString fileName(const QString& text);
// The text as a path with the extension of its last component removed, and
// trailing "/" dropped ("/tmp/scratch.tiff" -> "/tmp/scratch", "/tmp/" ->
// "/tmp", ".tiff" unchanged, "/" unchanged).
QString deleteFileExt(const QString& text);
// The text without one trailing "/".
QString dropLastSlash(const QString& text);
// Every occurrence of the user's home folder replaced by "~": the folder as a
// whole path or the start of one ("/home/ann/x"), never part of another name
// ("/home/ann2/x", "/backup/home/ann/x" stay). A path ends at a blank, a quote,
// a bracket or one of ",;:=|".
QString cutUserHomePath(const QString& text);
// The text without punctuation, "`", CR, LF and "=", cut to at most maxLength
// characters ("" for a negative maxLength).
QString cutContentToFileName(const QString& text, int maxLength);
// The text parsed as an absolute URL (not a file path); nothing when it is
// not one.
std::optional<Url> toURL(const QString& text);
// The text without "https://www.", "https://", "http://", "HTTPS://" and
// "HTTP://", removed in that order wherever they occur.
QString deleteHttpsScheme(const QString& text);

} // namespace StringExt
