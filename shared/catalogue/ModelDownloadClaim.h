// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QString>

// A model's download under way, as every process sees it: while a claim
// lives, a shared flock(2) is held on "<model key>.lock" in the folder
// "model-downloads" of the shared container. The kernel drops it when the
// holder closes it or ends, however it ends, so a download that a quit or a
// kill cut short never counts as running; the files themselves stay.
//
// Several claims on one key may live at once (a stopped install still
// winding down beside the new download). Any thread.
class ModelDownloadClaim final
{
public:
    // Holds nothing, after one log line, when the lock file cannot be made:
    // the download then goes on unseen by other processes.
    explicit ModelDownloadClaim(const QString& modelKey);
    ~ModelDownloadClaim();

    ModelDownloadClaim(const ModelDownloadClaim&) = delete;
    ModelDownloadClaim& operator=(const ModelDownloadClaim&) = delete;

    // When no claim on modelKey lives in any process (this one included),
    // runs action and returns true; no claim can be made while it runs, so
    // what it finds abandoned stays so. Returns false, without running
    // action, while a claim lives.
    static bool whileAbandoned(const QString& modelKey, const std::function<void()>& action);

private:
    int m_fd = -1;
};
