// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include <QObject>
#include <QString>

#include "foundation/url/Url.h"
#include "pipeline/ImgProcessState.h"

// One image row of a task: the source file, the file the next step reads, the
// written result, the row's state and last failure message, and the size
// warning.
//
// Rows are shared: the interface list and a running task hold the same
// objects (std::shared_ptr, made by create()). A row lives on the main thread
// and is deleted there whichever thread drops the last reference.
//
// Threads: the published fields (resultImgURL, state, errorMsg, dimWarn)
// change on the main thread only, each emitting its signal after the change;
// workers post their changes through updateState() or the main queue. state,
// dimWarn and actionImgURL may be read on any thread (a worker may see a value
// that lags behind posted changes); errorMsg and resultImgURL are read on the
// main thread. id, srcImgURL, width and height never change.
//
// Identity and hashing use id alone; rows order by their source file name.
class ImgTaskVM final : public QObject, public std::enable_shared_from_this<ImgTaskVM>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImgTaskVM)
    Q_PROPERTY(std::optional<Url> resultImgURL READ resultImgURL WRITE setResultImgURL NOTIFY resultImgURLChanged)
    Q_PROPERTY(ImgProcessState state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QString errorMsg READ errorMsg WRITE setErrorMsg NOTIFY errorMsgChanged)
    Q_PROPERTY(bool dimWarn READ dimWarn WRITE setDimWarn NOTIFY dimWarnChanged)

public:
    // A new row for an image file: a fresh 20-character id, both URLs the
    // file, state inited, and the file's pixel size read once (0 x 0 when it
    // cannot be read as an image). Any thread.
    static std::shared_ptr<ImgTaskVM> create(const Url& url);
    ~ImgTaskVM() override;

    QString id() const { return m_id; }
    Url srcImgURL() const { return m_srcImgURL; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The file that the next processing step reads. Read on any thread; set
    // on the main thread (the runner's post when the row finishes, a reset).
    Url actionImgURL() const;
    void setActionImgURL(const Url& url);

    std::optional<Url> resultImgURL() const { return m_resultImgURL; }
    void setResultImgURL(const std::optional<Url>& url);
    ImgProcessState state() const { return m_state.load(); }
    void setState(ImgProcessState state);
    QString errorMsg() const { return m_errorMsg; }
    void setErrorMsg(const QString& msg);
    bool dimWarn() const { return m_dimWarn.load(); }
    void setDimWarn(bool warn);

    // Posts to the main queue a change that sets state, then errorMsg when a
    // message is given, then resultImgURL when a URL is given; the others stay
    // as they are. Returns at once, on any thread; posts apply in the order
    // they were made. A row that is gone by then is left alone.
    void updateState(ImgProcessState state,
        const std::optional<QString>& errorMsg = std::nullopt,
        const std::optional<Url>& resultURL = std::nullopt);

    // Opens the result, or the source while there is none, with the default
    // application; the source alone while no output folder is chosen or the
    // folder cannot be reached. Main thread.
    void openWithSystemApp();

    // Set on the main thread when the row leaves the interface list; a
    // running task skips a removed row it has not reached yet. Any thread.
    bool isRemoved() const { return m_removed.load(); }
    void markRemoved();

    friend bool operator==(const ImgTaskVM& a, const ImgTaskVM& b) { return a.m_id == b.m_id; }
    friend bool operator<(const ImgTaskVM& a, const ImgTaskVM& b) { return a.m_srcImgURL < b.m_srcImgURL; }
    friend bool operator>(const ImgTaskVM& a, const ImgTaskVM& b) { return b < a; }
    friend bool operator<=(const ImgTaskVM& a, const ImgTaskVM& b) { return !(b < a); }
    friend bool operator>=(const ImgTaskVM& a, const ImgTaskVM& b) { return !(a < b); }

signals:
    void resultImgURLChanged();
    void stateChanged();
    void errorMsgChanged();
    void dimWarnChanged();

private:
    ImgTaskVM(const Url& url, int width, int height);

    const QString m_id;
    const Url m_srcImgURL;
    const int m_width = 0;
    const int m_height = 0;

    mutable std::mutex m_actionImgURLMutex;
    Url m_actionImgURL;

    std::optional<Url> m_resultImgURL;
    std::atomic<ImgProcessState> m_state = ImgProcessState::inited;
    QString m_errorMsg;
    std::atomic<bool> m_dimWarn = false;
    std::atomic<bool> m_removed = false;
};

size_t qHash(const ImgTaskVM& row, size_t seed = 0) noexcept;
