// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

class QIODevice;

// The playing time of audio and video files, read from their headers (no
// decoding): WAV, AIFF and AIFF-C, FLAC, the MPEG-4 family (MP4, M4A, MOV,
// 3GP) and MP3. The format is told by the data, never by the name.
// Stateless; any thread.
namespace MediaDuration
{

// Seconds, a finite number of at least zero; none when the file is not a
// regular file or cannot be read, is in none of these formats, or its header
// gives no duration (or one that is not a finite number).
std::optional<double> seconds(const QString& path);
// The same for a random-access device; its position afterwards is unspecified.
std::optional<double> seconds(QIODevice& device);

} // namespace MediaDuration
