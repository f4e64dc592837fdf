// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QList>

#include "foundation/image/PhotoPickResult.h"
#include "foundation/image/PhotoTaskDelegate.h"
#include "foundation/url/Url.h"

class LoadProgress;

// Copies the files behind picked photos into a new folder of the program's
// own Documents, "TMP/<yyyyMMdd-HHmmss>-FS<number of photos>", reporting the
// overall progress while they arrive and finally the copied files.
//
// Create it with create(), set the delegate and start() it once. start()
// returns at once: a job on Qt's thread pool creates the folder and starts
// every load; each load's completion copies its file on the provider's thread;
// counting and every delegate call happen on the main thread. A photo whose
// name is taken in the folder gets the first free "<name>-<n>.<ext>", so
// nothing is ever overwritten. An item without a type, a load without a file
// and a failed copy count as failed; the final report comes once every item
// has been counted, and at once for an empty pick list. The task keeps
// itself alive until then and prints "Photo task released" when it goes.
class PhotoTask final : public std::enable_shared_from_this<PhotoTask>
{
    struct Private {
    };

public:
    static std::shared_ptr<PhotoTask> create(QList<PhotoPickResult> pickResult);
    PhotoTask(Private, QList<PhotoPickResult> pickResult);
    ~PhotoTask();
    PhotoTask(const PhotoTask&) = delete;
    PhotoTask& operator=(const PhotoTask&) = delete;

    // Held strongly; read on the main thread each time a report is due.
    std::shared_ptr<PhotoTaskDelegate> delegate() const;
    void setDelegate(std::shared_ptr<PhotoTaskDelegate> delegate);

    // Starts the task; later calls do nothing.
    void start();

private:
    struct Observation {
        std::shared_ptr<LoadProgress> progress;
        int token = 0;
    };

    void main();
    void startLoad(const PhotoPickResult& result);
    void observe(const std::shared_ptr<LoadProgress>& progress);
    void onLoaded(const std::optional<Url>& file, const std::exception_ptr& error);
    void itemDone(bool failed);
    void countItem(bool failed);
    void finish();
    void onProgressChanged();

    const QList<PhotoPickResult> m_pickResult;
    std::atomic<bool> m_started { false };

    // Guards everything below; it stands for the task's serial queue, so the
    // result list and the counters change one thread at a time.
    mutable std::mutex m_mutex;
    std::optional<Url> m_docTmpDir;
    std::shared_ptr<PhotoTaskDelegate> m_delegate;
    QList<Url> m_finalResults;
    int m_currentFinishedCount = 0;
    int m_currentErrorCount = 0;
    std::vector<Observation> m_progressHub;
    bool m_observationsEnded = false;
};
