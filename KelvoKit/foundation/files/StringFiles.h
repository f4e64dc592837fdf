// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include "foundation/url/Url.h"

// Writing texts and bytes to files. Each throws StringError, whose text names
// the file and the reason, when the bytes could not be written.
namespace StringExt
{

// Appends the text's UTF-8 bytes to the file; a missing file is created
// with them as its whole content (written atomically).
void appendToURL(const QString& text, const Url& fileURL);
// Appends the text followed by one line feed.
void appendLineToURL(const QString& text, const Url& fileURL);
// Appends one line feed followed by the text.
void appendPreLineToURL(const QString& text, const Url& fileURL);
// Replaces the file's content with the text's UTF-8 bytes (not atomically).
void writeToURL(const QString& text, const Url& fileURL);

} // namespace StringExt

namespace DataExt
{

// Appends the bytes to the file; a missing file is created with them as its
// whole content (written atomically). An existing file that cannot be opened
// for writing is an error and is left as it is.
void append(const QByteArray& data, const Url& fileURL);

} // namespace DataExt
