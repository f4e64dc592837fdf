// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "foundation/url/Url.h"

// Reading and writing the text of the file a URL names, and probing whether
// it can be written. Any thread.
namespace UrlExt
{

// The whole file as text (UTF-8 unless a byte-order mark names another
// encoding); none when it cannot be read or is not valid text.
std::optional<QString> getContentText(const Url& url);
// Replaces the file's content with the text's UTF-8 bytes, through a
// temporary file renamed into place, so a failed write keeps the old
// content. Throws FileError when the bytes cannot be written. A text that
// has no exact UTF-8 form (a lone surrogate) writes nothing and throws nothing.
void writeText(const Url& url, const QString& text);
// Whether a file can be written at the path: a missing file is created
// empty; an existing one is only opened for writing, its content untouched.
// False for a folder, a read-only file or a folder that cannot be written.
bool testCreate(const Url& url);

} // namespace UrlExt
