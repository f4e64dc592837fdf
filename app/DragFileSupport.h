// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

#include "foundation/url/Url.h"

class GlobalViewModel;
class QWidget;

// Files dropped on a widget become image rows: only local file URLs are
// taken (a drop without one is not offered), logged with "Drag file in " and
// handed to addImageFiles() on a later turn of the event loop, which keeps
// the images it can process (a folder adds nothing). Main thread.
class DragFileSupport final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DragFileSupport)

public:
    // Makes target take drops; the filter lives as long as the target.
    static DragFileSupport* install(QWidget* target, GlobalViewModel& globalViewModel);

    // The local files of a drop, in its order; none for anything else.
    static QList<Url> droppedFiles(const class QMimeData& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DragFileSupport(QWidget* target, GlobalViewModel& globalViewModel);
    void handleFileDrop(const QList<Url>& dropped);

    GlobalViewModel& m_globalViewModel;
};
