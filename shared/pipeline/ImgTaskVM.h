// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QMetaType>
#include <QString>

#include "foundation/url/Url.h"
#include "pipeline/ImgProcessState.h"

// One image row of a task, as a value: the source file, the file the next
// step reads, the written result, the row's state and last failure message,
// and the size warning. The list of rows (ImgTaskListModel) keeps the rows
// of the interface; a task gets copies, and its changes come back as
// ImgTaskUpdate values, so no row is ever shared between threads.
//
// Identity and hashing use id alone; rows order by their source file name.
class ImgTaskVM final
{
public:
    // A new row for an image file: a fresh 20-character id, both URLs the
    // file, state inited, and the file's pixel size read once from its
    // header (0 x 0 when it cannot be read as an image). Any thread.
    static ImgTaskVM create(const Url& url);
    // An empty row (no id), for containers.
    ImgTaskVM() = default;

    const QString& id() const { return m_id; }
    const Url& srcImgURL() const { return m_srcImgURL; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The file that the next processing step reads: the source, or the
    // result once a task of the main program has finished the row.
    const Url& actionImgURL() const { return m_actionImgURL; }
    void setActionImgURL(const Url& url) { m_actionImgURL = url; }
    const std::optional<Url>& resultImgURL() const { return m_resultImgURL; }
    void setResultImgURL(const std::optional<Url>& url) { m_resultImgURL = url; }
    ImgProcessState state() const { return m_state; }
    void setState(ImgProcessState state) { m_state = state; }
    const QString& errorMsg() const { return m_errorMsg; }
    void setErrorMsg(const QString& msg) { m_errorMsg = msg; }
    bool dimWarn() const { return m_dimWarn; }
    void setDimWarn(bool warn) { m_dimWarn = warn; }

    // The row still has to be processed (inited or waiting).
    bool isPending() const { return ImgProcessStates::isPending(m_state); }
    // Back to its first state: inited, the source as the file to read, no
    // result, message or warning.
    void reset();

    // Opens the result, or the source while there is none, with the default
    // application; the source alone when outputFolder (the folder results
    // are written into, as the caller knows it) is none or cannot be
    // reached. Main thread.
    void openWithSystemApp(const std::optional<Url>& outputFolder) const;

    friend bool operator==(const ImgTaskVM& a, const ImgTaskVM& b) { return a.m_id == b.m_id; }
    friend bool operator<(const ImgTaskVM& a, const ImgTaskVM& b) { return a.m_srcImgURL < b.m_srcImgURL; }
    friend bool operator>(const ImgTaskVM& a, const ImgTaskVM& b) { return b < a; }
    friend bool operator<=(const ImgTaskVM& a, const ImgTaskVM& b) { return !(b < a); }
    friend bool operator>=(const ImgTaskVM& a, const ImgTaskVM& b) { return !(a < b); }

private:
    ImgTaskVM(const Url& url, int width, int height);

    QString m_id;
    Url m_srcImgURL;
    int m_width = 0;
    int m_height = 0;
    Url m_actionImgURL;
    std::optional<Url> m_resultImgURL;
    ImgProcessState m_state = ImgProcessState::inited;
    QString m_errorMsg;
    bool m_dimWarn = false;
};

size_t qHash(const ImgTaskVM& row, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(ImgTaskVM)
