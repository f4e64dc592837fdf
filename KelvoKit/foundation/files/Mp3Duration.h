// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

class QIODevice;

// The playing time of an MPEG audio layer III stream (MP3), optionally behind
// an ID3v2 tag and followed by an ID3v1 tag: from the Xing/Info or VBRI
// frame count when the first frame carries one, else from the stream's
// length at the first frame's bit rate (constant bit rate).
namespace Mp3Duration
{

// Seconds; none unless the data starts (after a tag) with two consecutive
// valid frames or one frame carrying a frame count.
std::optional<double> seconds(QIODevice& device);

} // namespace Mp3Duration
