// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <exception>
#include <functional>

#include "foundation/url/Url.h"

// Cloud-drive items. A hidden file ".<name>.icloud" stands for <name> in the
// same folder while that item is not on the disk. There is no cloud drive
// here: every item that exists is local and already downloaded ("current"),
// so a download succeeds for an existing item and fails for a missing one.
// The waits keep the poll of a real download and end at the latest after
// their time limit.
namespace UrlExt
{

inline constexpr std::chrono::milliseconds cloudPollInterval { 500 };
inline constexpr std::chrono::milliseconds cloudWaitLimit { 60'000 };

// The last path component contains ".icloud" (exact case).
bool isICloudFile(const Url& url);
// The item a placeholder stands for: the last component with every ".icloud"
// removed and its first character dropped, in the same folder.
Url toRealFileURL(const Url& url);

// Starts the download and reports its end once: null for success, else the
// error. A download that cannot start fails at once on the calling thread;
// otherwise the result comes later on the main thread.
void startDownloading(const Url& url, std::function<void(std::exception_ptr error)> completion);
// Returns once the item is on the disk; throws FileError when it cannot be.
void downloadFromiCloudIfNeeded(const Url& url);
// Starts the download and polls the item's state every cloudPollInterval on
// the main thread. completion (when given) runs once: false at once on the
// calling thread when the download cannot start, true on the main thread when
// the item is current, false there when timeLimit passes first.
void downloadICloudFile(
    const Url& url, std::function<void(bool)> completion = {}, std::chrono::milliseconds timeLimit = cloudWaitLimit);
// downloadICloudFile awaited: blocks the calling thread until its result (on
// the main thread the event loop keeps running meanwhile).
bool startDownloadICloudFile(const Url& url, std::chrono::milliseconds timeLimit = cloudWaitLimit);

} // namespace UrlExt
