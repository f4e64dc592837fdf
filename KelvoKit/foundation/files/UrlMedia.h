// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "foundation/url/Url.h"

// The playing time of the media file a URL names (the formats MediaDuration
// reads).
namespace UrlExt
{

// Seconds, read on the calling thread (which waits for the file); 0 when the
// file is not media of a known format. Not for the main thread with files on
// slow or remote disks.
double getAudioDurationSecondsSync(const Url& url);
// Returns at once; the file is read on a worker thread and onFinish is then
// called once, on the main thread, with the seconds, or -1 when the file is
// not media of a known format.
void getAudioDurationSeconds(const Url& url, std::function<void(double)> onFinish);

} // namespace UrlExt
