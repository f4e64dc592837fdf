// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace
{

// Reads and writes QClipboard, which is looked up at each call. The lookup gives null unless the
// application object is a QGuiApplication, and both methods test for that.
QClipboard* systemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

std::unique_ptr<QMimeData> SystemClipboard::contents() const
{
    const QClipboard* clipboard = systemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || data->formats().isEmpty())
        return nullptr;
    // The mime data stays the clipboard's own and can go when its contents change, so the caller
    // gets a copy.
    return Clipboards::copy(*data);
}

void SystemClipboard::setContents(std::unique_ptr<QMimeData> data)
{
    // setMimeData() takes ownership, hence release(). Without a clipboard the unique_ptr still
    // deletes the data.
    if (QClipboard* clipboard = systemClipboard())
        clipboard->setMimeData(data.release());
}
