// SPDX-License-Identifier: GPL-3.0-or-later
#include "DragFileSupport.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "foundation/system/MainQueue.h"
#include "pipeline/GlobalViewModel.h"
#include "reporting/LogMan.h"

// Turns file drops on a widget into image rows by filtering the widget's events, so the widget
// needs no subclass. A drag is accepted or refused by whether it holds a local file; a drop is
// logged and its list queued for the state object. The filter is a child of the target and is
// deleted with it.
DragFileSupport* DragFileSupport::install(QWidget* target, GlobalViewModel& globalViewModel)
{
    return new DragFileSupport(target, globalViewModel);
}

DragFileSupport::DragFileSupport(QWidget* target, GlobalViewModel& globalViewModel)
    : QObject(target)
    , m_globalViewModel(globalViewModel)
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

QList<Url> DragFileSupport::droppedFiles(const QMimeData& data)
{
    QList<Url> files;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            files.append(Url::fileURLWithPath(url.toLocalFile()));
    }
    return files;
}

bool DragFileSupport::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData() != nullptr && !droppedFiles(*drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        // True ends the handling here; the widget's own handlers do not see the event.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<Url> dropped = drop->mimeData() != nullptr ? droppedFiles(*drop->mimeData()) : QList<Url>();
        drop->acceptProposedAction();
        handleFileDrop(dropped);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void DragFileSupport::handleFileDrop(const QList<Url>& dropped)
{
    QStringList printed;
    for (const Url& url : dropped)
        printed << url.absoluteString();
    LogMan::shared().info(QStringLiteral("Drag file in [") + printed.join(QStringLiteral(", ")) + QLatin1Char(']'));
    // The list is captured by copy because the call runs after this method has returned; the state
    // object is captured by pointer and must still exist then.
    MainQueue::async([viewModel = &m_globalViewModel, dropped] { viewModel->addImageFiles(dropped); });
}
